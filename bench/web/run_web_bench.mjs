// The page in headless Chromium: frames a second over a run, the CPU it takes, shown and hidden
// (beside a blank page hidden), the frame step of both WebAssembly modules against each other
// and against the native one on the same paths and images, and the first frame on a slow link from the precompressed copies against the plain
// files, each beside its goal.
//   node run_web_bench.mjs WEB_BUILD_DIR NATIVE_FRAME_STEP_TIMING [SECONDS]
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from '../../tests/web/chromium_pipe.mjs';
import { ServeSite } from '../../tests/web/site_server.mjs';

const [webBuild, nativeTiming, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || process.env.QUILLMERE_BENCH_SECONDS || 5);
const kTurns = 10;
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// CPU seconds used so far by `root` and every process below it.
function TreeCpuSeconds(root) {
  const parents = new Map();
  const used = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      used.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / clockTicks);
    } catch {
      // The process ended while being read.
    }
  }
  let total = 0;
  for (const [pid, cpu] of used) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === root) {
        total += cpu;
        break;
      }
    }
  }
  return total;
}

// Each path's { best, median } from a frame step timing's lines ("frame step by PATH: ...").
function ParseTimings(text, what) {
  const paths = new Map();
  for (const found of text.matchAll(/frame step (by [a-z ]+): best ([\d.]+) us, median ([\d.]+) us/g)) {
    paths.set(found[1], { best: Number(found[2]), median: Number(found[3]) });
  }
  if (!paths.has('by pixel')) {
    throw new Error(`${what} frame step timing said: ${text}`);
  }
  return paths;
}

function TimeNative() {
  const text = execFileSync(nativeTiming, [join(webBuild, 'site')], { encoding: 'utf8' });
  return ParseTimings(text, 'native');
}

// The best of each path so far, kept in `best` (path -> { best, median }).
function KeepBest(best, timings) {
  for (const [path, timing] of timings) {
    const kept = best.get(path) ?? { best: Infinity, median: Infinity };
    best.set(path, { best: Math.min(kept.best, timing.best),
                     median: Math.min(kept.median, timing.median) });
  }
}

async function MetricSeconds(page) {
  const { metrics } = await page.Send('Performance.getMetrics');
  const value = (name) => metrics.find((metric) => metric.name === name)?.value ?? 0;
  return { task: value('TaskDuration'), script: value('ScriptDuration') };
}

const server = await ServeSite(webBuild);
const browser = await Browser.Launch();
try {
  // The program: a second to settle, then `seconds` measured.
  const page = await browser.Open(`${server.url}/site/`);
  await page.Send('Performance.enable');
  const frames = 'Number(document.getElementById("screen").dataset.frames || 0)';
  await page.WaitFor(`${frames} >= 50`, 'the first second of frames', 20000);
  // The count and the time just as a frame is flipped, so the rate is not off by a part frame.
  const read = `new Promise((resolve) => {
    const canvas = document.getElementById("screen");
    const watch = new MutationObserver(() => {
      watch.disconnect();
      resolve({ frames: Number(canvas.dataset.frames), now: performance.now() });
    });
    watch.observe(canvas, { attributes: true, attributeFilter: ["data-frames"] });
  })`;
  const before = await page.Evaluate(read);
  const cpuBefore = TreeCpuSeconds(browser.child.pid);
  const metricsBefore = await MetricSeconds(page);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await page.Evaluate(read);
  const cpuAfter = TreeCpuSeconds(browser.child.pid);
  const metricsAfter = await MetricSeconds(page);

  // The whole browser while the page is hidden behind another tab, beside a blank page hidden
  // the same way: what the hidden page costs beyond the browser's own.
  const HiddenCpu = async (hidden) => {
    const cover = await browser.Open('about:blank');
    await hidden.WaitFor('document.visibilityState === "hidden"', 'the page hidden');
    const from = TreeCpuSeconds(browser.child.pid);
    const start = Date.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const cpu = (TreeCpuSeconds(browser.child.pid) - from) / ((Date.now() - start) / 1000) * 100;
    await cover.Close();
    await hidden.Close();
    return cpu;
  };
  const hiddenCpu = await HiddenCpu(page);
  const blankHiddenCpu = await HiddenCpu(await browser.Open('about:blank'));

  const elapsed = (after.now - before.now) / 1000;
  const rate = (after.frames - before.frames) / elapsed;
  const browserCpu = (cpuAfter - cpuBefore) / elapsed * 100;
  const pageTasks = (metricsAfter.task - metricsBefore.task) / elapsed * 100;
  const pageScript = (metricsAfter.script - metricsBefore.script) / elapsed * 100;

  // The frame step, native and in the browser by turns, each side its best: this machine's
  // other work slows whole rounds, and the best of many is what each can do. The browser's page
  // takes the module built with WebAssembly's SIMD (by shuffle), and with ?plain the one
  // without (by pixel), as a browser without SIMD does.
  const native = new Map();
  const plain = new Map();
  const simd = new Map();
  const TimePage = async (query, what) => {
    const timing = await browser.Open(`${server.url}/bench-site/${query}`);
    const text = await timing.WaitFor(
        'document.getElementById("output").textContent.match(/frame step [^]*/)?.[0]',
        `the ${what} frame step timing`, 60000);
    await timing.Close();
    return ParseTimings(text, what);
  };
  for (let turn = 0; turn < kTurns; ++turn) {
    KeepBest(native, TimeNative());
    const withoutSimd = await TimePage('?plain', 'plain module');
    if (withoutSimd.has('by shuffle')) {
      throw new Error('the page took the module built with SIMD where it was told not to');
    }
    KeepBest(plain, withoutSimd);
    const withSimd = await TimePage('', 'SIMD module');
    if (!withSimd.has('by shuffle')) {
      throw new Error('the browser took the module without SIMD: it has no WebAssembly SIMD');
    }
    KeepBest(simd, withSimd);
  }
  const plainStep = plain.get('by pixel');
  const simdStep = simd.get('by shuffle');
  const nativeByPixel = native.get('by pixel');
  const nativeByShuffle = native.get('by shuffle');
  const [nativeFastestPath, nativeFastest] = [...native].at(-1);
  const ratio = plainStep.best / nativeByPixel.best;
  // A processor without a 16-byte shuffle has only its pixel path to set beside it.
  const simdRatio = nativeByShuffle ? simdStep.best / nativeByShuffle.best : NaN;
  const gain = plainStep.best / simdStep.best;
  const Us = (timing) => `${timing.best.toFixed(1)} us`;

  // The first frame on a slow link (400 ms, 50 KB/s), each server a site of its own that no
  // service worker has kept: the .br copies sent, and the plain files.
  const FirstFrameOnASlowLink = async (options) => {
    const own = await ServeSite(join(webBuild, 'site'), {}, options);
    const start = Date.now();
    const slow = await browser.Open(`${own.url}/`, async (tab) => {
      await tab.Send('Network.enable');
      await tab.Send('Network.emulateNetworkConditions',
                     { offline: false, latency: 400, downloadThroughput: 50000, uploadThroughput: 50000 });
    });
    await slow.WaitFor('Number(document.getElementById("screen").dataset.frames || 0) >= 1',
                      'the first frame on a slow link', 120000);
    const took = (Date.now() - start) / 1000;
    await slow.Close();
    await own.close();
    return took;
  };
  const slowCompressed = await FirstFrameOnASlowLink({ precompressed: true });
  const slowPlain = await FirstFrameOnASlowLink({ precompressed: false });

  const rows = [
    [`frames a second over ${elapsed.toFixed(1)} s`, rate.toFixed(2), '50 +- 0.5',
     Math.abs(rate - 50) <= 0.5],
    [`frame step, plain module against native, by pixel (best of ${kTurns} turns)`,
     `${ratio.toFixed(2)}x (${Us(plainStep)} against ${Us(nativeByPixel)})`,
     'at most 1.5x', ratio <= 1.5],
    ['frame step, SIMD module against native, by 16-byte shuffle',
     nativeByShuffle ? `${simdRatio.toFixed(2)}x (${Us(simdStep)} against ${Us(nativeByShuffle)})`
                     : `${Us(simdStep)}; none natively`, '', null],
    ['frame step, plain module (by pixel) against SIMD module (by shuffle)',
     `${gain.toFixed(2)}x (${Us(plainStep)} against ${Us(simdStep)})`, '', null],
    [`frame step, native on its fastest path (${nativeFastestPath})`, Us(nativeFastest), '', null],
    ['frame step medians: plain, SIMD; native by pixel, by shuffle',
     `${plainStep.median.toFixed(0)}, ${simdStep.median.toFixed(0)}; ` +
     `${nativeByPixel.median.toFixed(0)}, ${nativeByShuffle?.median.toFixed(0) ?? '-'} us`, '', null],
    ['the page\'s main thread busy (tasks; of which script)',
     `${pageTasks.toFixed(1)}%; ${pageScript.toFixed(1)}% of a core`, '', null],
    ['the whole browser (every process)', `${browserCpu.toFixed(1)}% of a core`, '', null],
    ['first frame at 400 ms, 50 KB/s: .br copies (plain files)',
     `${slowCompressed.toFixed(1)} s (${slowPlain.toFixed(1)} s), ${(slowPlain / slowCompressed).toFixed(2)}x`,
     'at least 2x sooner', slowPlain / slowCompressed >= 2],
    ['the whole browser, the page hidden (a blank page hidden)',
     `${hiddenCpu.toFixed(1)}% (${blankHiddenCpu.toFixed(1)}%) of a core`, '', null],
  ];
  for (const [what, figure, goal, met] of rows) {
    const verdict = met === null ? '' : met ? '  ok' : '  MISSED';
    console.log(`${what.padEnd(68)} ${figure.padEnd(36)} ${goal ? 'goal ' + goal : ''}${verdict}`);
  }
} finally {
  await browser.Close();
  await server.close();
}
