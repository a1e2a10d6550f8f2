// The built site in headless Chromium, as visitors meet it: the picture, frame for frame,
// against quillmere-capture, from the precompressed files, from the module built with
// WebAssembly's SIMD and, as a browser without SIMD takes it, from the other; that it moves on, stops while the
// tab is hidden without a timer call, or while the window is blurred, and goes on after; a
// click beside it, Tab then Esc; its accessible name; "Run again"; phones, fractional pixel
// ratios, reduced motion; embedded in another site's page; a slow link, a slow server, a
// reload offline; the disk, site policies, a missing or wrongly typed script, a missing
// program, bad images and an image cut off.
//   node web_page_test.mjs SITE_DIR QUILLMERE_CAPTURE CANVAS_CHECK WORK_DIR
import { mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { Browser, Page } from './chromium_pipe.mjs';
import { CaptureChecker, Expect, HostPage, kCanvas, kFrames, kKeepFirstFrame, kReadCanvas, RunChecks,
  Sleep } from './page_checks.mjs';
import { DecodePng } from './png_pixels.mjs';
import { kCutOff, kHeaders, ServeSite } from './site_server.mjs';

const [siteDir, capture, canvasCheck, workDir] = process.argv.slice(2);
mkdirSync(workDir, { recursive: true });
const CheckAgainstCapture = CaptureChecker(siteDir, capture, canvasCheck, workDir);
// The module built with WebAssembly's SIMD, which this browser takes, and the one without,
// which a browser without SIMD takes.
const programFile = readdirSync(siteDir).find((name) => /^quillmere-\w+-simd\.wasm$/.test(name));
const plainProgramFile = programFile.replace(/-simd\.wasm$/, '.wasm');
const scriptFile = plainProgramFile.replace(/\.wasm$/, '.js');
// The bytes the page fetches with `module`: it and the two images.
const SiteBytes = (module) => [module, 'bump.pcx', 'BUMPMAP.PCX']
  .reduce((sum, name) => sum + statSync(join(siteDir, name)).size, 0);

// The light image cut short: its header and part of its pixels, no palette.
const shortLight = readFileSync(join(siteDir, 'BUMPMAP.PCX')).subarray(0, 600);
const kBadImages = [
  { mount: '/no-relief/', files: { 'bump.pcx': null }, file: 'bump.pcx', close: 'click' },
  { mount: '/short-light/', files: { 'BUMPMAP.PCX': shortLight }, file: 'BUMPMAP.PCX',
    close: 'Enter' },
];
// A slow server that does not call WebAssembly by its type: the images wait until released.
let releaseImages;
const imagesHeld = new Promise((resolve) => { releaseImages = resolve; });
const held = async (own) => { await imagesHeld; return own; };
const kSlowPlainServer = {
  'bump.pcx': held,
  'BUMPMAP.PCX': held,
  [programFile]: async (own) => ({ body: own, type: 'application/octet-stream' }),
};

const kStatus = 'document.getElementById("status")';
// The status line's words, or '' when they are not shown.
const kShownWords = `(${kStatus}.getClientRects().length ? ${kStatus}.textContent : '')`;
// The modules the page has fetched, and its progress bar once the picture is there: how far it
// came, of how much, in words.
const kModulesFetched = `performance.getEntriesByType('resource')
  .map((entry) => entry.name.replace(/^.*\\//, '')).filter((name) => name.endsWith('.wasm'))`;
const kProgress = `(() => {
  const bar = document.getElementById('progress');
  return { value: bar.value, max: bar.max,
           words: document.getElementById('progress-words').textContent };
})()`;
// '' when the page fetched `module` alone and counted its files whole to `bytes`, else why not.
function JudgeModuleAndProgress(modules, progress, module, bytes) {
  if (modules.length !== 1 || modules[0] !== module) {
    return `the page fetched ${JSON.stringify(modules)}, not ${module} alone`;
  }
  const kb = Math.round(bytes / 1000);
  if (progress.value !== bytes || progress.max !== bytes || progress.words !== `${kb} of ${kb} KB`) {
    return `the progress came to ${JSON.stringify(progress)}, not ${bytes} bytes of ${bytes}`;
  }
  return '';
}

// Counts the page's calls that ask the browser to call it back later.
const kCountTimerCalls = `window.quillmereTimerCalls = 0;
for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
  const original = window[name];
  window[name] = function(...args) {
    ++window.quillmereTimerCalls;
    return original.apply(this, args);
  };
}`;

// Polls `judge` (an async function giving '' when content, else why not) every 20 ms until it
// is content; throws with its last words after `timeoutMs`.
async function Until(judge, what, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const why = await judge();
    if (why === '') {
      return;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}: ${why}`);
    }
    await Sleep(20);
  }
}

// Where the canvas is, against the visible viewport, in CSS and device pixels.
const kLayout = `(() => {
  const box = ${kCanvas}.getBoundingClientRect();
  const view = visualViewport;
  return { box: { left: box.left, top: box.top, width: box.width, height: box.height },
           view: { left: view.offsetLeft, top: view.offsetTop, width: view.width,
                   height: view.height, scale: view.scale },
           ratio: devicePixelRatio, innerWidth };
})()`;

// '' when the picture is shown whole in the visible viewport, centred, at the largest whole
// number of device pixels a page pixel that fits; else what is wrong.
function JudgeLayout(layout) {
  const per = layout.ratio * layout.view.scale;
  const width = Math.floor(layout.view.width * per + 0.01);
  const height = Math.floor(layout.view.height * per + 0.01);
  const scale = Math.floor(Math.min(width / 640, height / 480));
  const device = {
    left: (layout.box.left - layout.view.left) * per,
    top: (layout.box.top - layout.view.top) * per,
    width: layout.box.width * per,
    height: layout.box.height * per,
  };
  const near = (a, b) => Math.abs(a - b) < 0.05;
  const shown = `canvas at ${JSON.stringify(device)} device pixels in a visible viewport of ` +
                `${width} x ${height} (${JSON.stringify(layout)})`;
  if (!near(device.width, 640 * scale) || !near(device.height, 480 * scale)) {
    return `${shown}: not ${scale} device pixels a page pixel`;
  }
  if (!near(device.left, Math.round(device.left)) || !near(device.top, Math.round(device.top))) {
    return `${shown}: not on whole device pixels`;
  }
  if (Math.abs(device.left - (width - device.width) / 2) > 0.55 ||
      Math.abs(device.top - (height - device.height) / 2) > 0.55) {
    return `${shown}: not centred`;
  }
  return '';
}

async function TheProgramRuns(browser, site) {
  const page = await browser.Open(`${site.url}/`, async (tab) => {
    await tab.AddToEveryDocument(kCountTimerCalls);
    await tab.AddToEveryDocument(kKeepFirstFrame);
  });
  await page.WaitFor(`${kFrames} >= 50`, '50 frames');
  const first = await page.Evaluate(kReadCanvas);
  const matched = CheckAgainstCapture(first, 'running');
  // The module built with SIMD alone, counted to the size of what was fetched with it.
  const fetched = JudgeModuleAndProgress(await page.Evaluate(kModulesFetched),
                                         await page.Evaluate(kProgress), programFile,
                                         SiteBytes(programFile));
  Expect(fetched === '', fetched);

  // Shown at the largest whole scale that fits, centred, without a pointer over it; named for
  // a screen reader, on a page with a heading and a main landmark; saying how it ends.
  const layout = await page.Evaluate(kLayout);
  const wrong = JudgeLayout(layout);
  Expect(wrong === '', wrong);
  Expect(layout.box.width >= 1280 && layout.box.top >= 20,
         `the test's window should fit the picture twice with black above, not at ` +
         `${JSON.stringify(layout.box)}`);
  const style = await page.Evaluate(`(() => {
    const style = getComputedStyle(${kCanvas});
    return { cursor: style.cursor, pixelated: style.imageRendering };
  })()`);
  Expect(style.cursor === 'none', `the pointer over the canvas is "${style.cursor}"`);
  Expect(style.pixelated === 'pixelated', `the canvas is drawn "${style.pixelated}"`);
  const { nodes } = await page.Send('Accessibility.getFullAXTree');
  const named = (role) => nodes.filter((node) => !node.ignored && node.role?.value === role)
                               .map((node) => node.name?.value ?? '');
  const image = named('image');
  Expect(image.length === 1 && /^Quillmere: .*light/.test(image[0]),
         `the picture's accessible name: ${JSON.stringify(image)}`);
  Expect(named('heading').includes('Quillmere'), `headings: ${named('heading')}`);
  Expect(named('main').length === 1, 'no main landmark');
  const hint = await page.Evaluate(kShownWords);
  Expect(/Esc.*tap/.test(hint), `while it runs the page says "${hint}"`);
  const buttons = await page.Evaluate(`[...document.querySelectorAll('button')]
    .filter((button) => button.getClientRects().length).map((button) => button.textContent)`);
  Expect(buttons.length === 0, `buttons shown while it runs: ${buttons}`);

  await page.WaitFor(`${kFrames} >= ${first.frames + 5}`, 'frames after the first check');
  const later = await page.Evaluate(kReadCanvas);
  Expect(later.pixels !== first.pixels, `frame ${later.frames} looks like frame ${first.frames}`);
  CheckAgainstCapture(later, 'later');

  // Another tab in front hides this one: no frames and no timer calls until it is back, then
  // the frames go on.
  const cover = await browser.Open('about:blank');
  await page.WaitFor('document.visibilityState === "hidden"', 'the tab hidden');
  const hiddenFrom = await page.Evaluate(`[${kFrames}, quillmereTimerCalls]`);
  await Sleep(1500);
  const hiddenTo = await page.Evaluate(`[${kFrames}, quillmereTimerCalls]`);
  Expect(hiddenTo[0] === hiddenFrom[0], `${hiddenTo[0] - hiddenFrom[0]} frames while hidden`);
  Expect(hiddenTo[1] === hiddenFrom[1], `${hiddenTo[1] - hiddenFrom[1]} timer calls while hidden`);
  await cover.Close();
  await browser.Send('Target.activateTarget', { targetId: page.targetId });
  await page.WaitFor(`${kFrames} >= ${hiddenTo[0] + 10}`, 'frames once the tab is back');
  // The pages came back with the picture where it was: the effect did not move while hidden.
  CheckAgainstCapture(await page.Evaluate(kReadCanvas), 'after-hidden');

  // A click on the black above the picture does not end it: only one on the picture does.
  const beside = await page.Evaluate(kFrames);
  await page.Click(layout.box.left + layout.box.width / 2, layout.box.top / 2);
  await page.WaitFor(`${kFrames} >= ${beside + 5}`, 'frames after a click beside the picture');
  Expect(await page.Evaluate(`${kCanvas}.dataset.exit`) === undefined,
         'a click beside the picture ended it');

  // Tab stays on the page (the picture goes on), and Esc after it ends the program.
  await page.Evaluate(`addEventListener('keydown', (event) => {
    if (event.key === 'Tab') window.quillmereTab = { kept: event.defaultPrevented };
  })`);
  await page.PressKey('Tab', 'Tab', 9);
  Expect((await page.Evaluate('window.quillmereTab'))?.kept === true, 'Tab left the page');
  const afterTab = await page.Evaluate(kFrames);
  await page.WaitFor(`${kFrames} >= ${afterTab + 5} && document.hasFocus()`, 'frames after Tab');
  Expect(await page.Evaluate(`${kCanvas}.dataset.exit`) === undefined, 'data-exit while running');
  await page.PressKey('Escape', 'Escape', 27);
  const exit = await page.WaitFor(`${kCanvas}.dataset.exit`, 'data-exit after Esc');
  Expect(exit === '0', `exit code ${exit} after Esc`);

  // The end says so, with the pointer back and "Run again" focused, which starts the effect
  // afresh: the first frame shown is frame 1, exactly.
  const end = await page.Evaluate(`({ words: ${kShownWords}, canvasShown: !${kCanvas}.hidden,
    focused: document.activeElement.id, cursor: getComputedStyle(document.body).cursor })`);
  Expect(/ended/.test(end.words), `the page says "${end.words}" once ended`);
  Expect(!end.canvasShown && end.focused === 'run-again' && end.cursor !== 'none',
         `once ended: ${JSON.stringify(end)}`);
  await page.Evaluate('window.quillmereFirstFrame = null');
  const reloaded = page.NextEvent('Page.loadEventFired');
  await page.Evaluate('document.getElementById("run-again").click()');
  await reloaded;
  const again = await page.WaitFor('window.quillmereFirstFrame', 'the first frame run again');
  Expect(again.frames === 1, `run again, the first frame shown is frame ${again.frames}`);
  CheckAgainstCapture(again, 'run-again');
  await page.Close();
  const compressed = [programFile, 'bump.pcx', 'BUMPMAP.PCX']
    .map((name) => `${name} ${site.sent.get(`/${name}`)}`);
  Expect(compressed.every((sent) => sent.endsWith(' br')), `sent as ${compressed}`);
  return `${matched}, from ${programFile}, sent as brotli; moves on; stops while hidden, no timer calls; a click ` +
         'beside it goes on; Tab then Esc ends with 0; run again from frame 1';
}

// A browser without WebAssembly's SIMD (here told so: it accepts no module as valid) takes the
// module built without it, alone, counts its progress to that module's size, and shows the
// same frames, exactly.
async function WithoutSimd(browser, site) {
  const page = await browser.Open(`${site.url}/`, (tab) =>
    tab.AddToEveryDocument('WebAssembly.validate = () => false;'));
  await page.WaitFor(`${kFrames} >= 50`, '50 frames');
  const matched = CheckAgainstCapture(await page.Evaluate(kReadCanvas), 'without-simd');
  const progress = await page.Evaluate(kProgress);
  const fetched = JudgeModuleAndProgress(await page.Evaluate(kModulesFetched), progress,
                                         plainProgramFile, SiteBytes(plainProgramFile));
  Expect(fetched === '', fetched);
  await page.WaitFor(`${kFrames} >= 60`, '60 frames');
  CheckAgainstCapture(await page.Evaluate(kReadCanvas), 'without-simd-later');
  await page.Close();
  return `${matched}, from ${plainProgramFile} alone, "${progress.words}"`;
}

// A phone, upright and turned: the layout viewport stays the phone's, the picture fits the
// visible viewport in whole device pixels, centred, and no larger scale fits.
async function APhone(browser, site, ratio) {
  const Emulate = (tab, width, height, angle) => tab.Send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: true,
    screenOrientation: { type: angle ? 'landscapePrimary' : 'portraitPrimary', angle },
  });
  const page = await browser.Open(`${site.url}/`, async (tab) => {
    await Emulate(tab, 375, 667, 0);
    await tab.Send('Emulation.setTouchEmulationEnabled', { enabled: true });
  });
  await page.WaitFor(`${kFrames} >= 1`, 'the first frame');
  const seen = [];
  for (const [width, height, angle] of [[375, 667, 0], [667, 375, 90], [375, 667, 0]]) {
    await Emulate(page, width, height, angle);
    let layout;
    await Until(async () => {
      layout = await page.Evaluate(kLayout);
      if (layout.innerWidth !== width) {
        return `the layout viewport is ${layout.innerWidth} wide, not ${width}`;
      }
      return JudgeLayout(layout);
    }, `the picture fitted to ${width} x ${height}`);
    seen.push(`${width}x${height}: ${Math.round(layout.box.width * ratio / 640)}x at ` +
              `(${layout.box.left.toFixed(1)},${layout.box.top.toFixed(1)})`);
  }
  await page.Close();
  return seen.join(', ');
}

// A desktop at a fractional pixel ratio (125% or 150% scaling, or browser zoom): every page
// pixel is the same whole number of device pixels on the screen, as a screenshot shows.
async function AFractionalRatio(browser, site, ratio) {
  const page = await browser.Open(`${site.url}/`, (tab) =>
    tab.Send('Emulation.setDeviceMetricsOverride',
             { width: 1200, height: 1000, deviceScaleFactor: ratio, mobile: false }));
  await page.WaitFor(`${kFrames} >= 1`, 'the first frame');
  const layout = await page.Evaluate(kLayout);
  const wrong = JudgeLayout(layout);
  Expect(wrong === '', wrong);
  const { data } = await page.Send('Page.captureScreenshot', { format: 'png' });
  const shot = DecodePng(Buffer.from(data, 'base64'));
  const scale = Math.round(layout.box.width * ratio / 640);
  const left = Math.round(layout.box.left * ratio);
  const top = Math.round(layout.box.top * ratio);
  Expect(shot.width === Math.round(1200 * ratio), `a screenshot ${shot.width} pixels wide`);
  // Each page pixel a block of scale x scale device pixels of one colour; the status line may
  // lie over the picture's bottom rows, which are left out.
  const words = await page.Evaluate(`${kStatus}.getBoundingClientRect().top`);
  const rows = Math.min(480, Math.floor((Math.round(words * ratio) - top) / scale));
  const At = (x, y) => shot.rgba.readUInt32BE(((top + y) * shot.width + left + x) * 4);
  let blocks = 0;
  const colours = new Set();
  for (let y = 0; y < rows; ++y) {
    for (let x = 0; x < 640; ++x) {
      const colour = At(x * scale, y * scale);
      colours.add(colour);
      for (let dy = 0; dy < scale; ++dy) {
        for (let dx = 0; dx < scale; ++dx) {
          const got = At(x * scale + dx, y * scale + dy);
          if (got !== colour) {
            throw new Error(`page pixel (${x}, ${y}) is not one colour on the screen: its ` +
                            `device pixel +${dx},+${dy} is ${got.toString(16)}, not ` +
                            `${colour.toString(16)}`);
          }
        }
      }
      ++blocks;
    }
  }
  Expect(colours.size > 50, `only ${colours.size} colours on the screen: not the picture`);
  await page.Close();
  return `${scale} device pixels a page pixel, ${blocks} page pixels checked`;
}

// A device that asks for reduced motion: the page waits on a still, with Play focused, and
// nothing moves until the visitor presses it; then the frames are exact from frame 1.
async function ReducedMotion(browser, site) {
  const page = await browser.Open(`${site.url}/`, async (tab) => {
    await tab.Send('Emulation.setEmulatedMedia',
                   { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
    await tab.AddToEveryDocument(kKeepFirstFrame);
  });
  await page.WaitFor(`!${kCanvas}.hidden && !document.getElementById("play").hidden`,
                     'the still picture with Play');
  Expect(await page.Evaluate('document.activeElement.id') === 'play', 'Play is not focused');
  const words = await page.Evaluate(kShownWords);
  Expect(/Esc ends it without starting/.test(words), `with Play shown the page says "${words}"`);
  await Sleep(1000);
  Expect(await page.Evaluate(kFrames) === 0, 'frames before Play was pressed');
  await page.Evaluate('document.getElementById("play").click()');
  const first = await page.WaitFor('window.quillmereFirstFrame', 'the first frame after Play');
  Expect(first.frames === 1, `the first frame after Play is frame ${first.frames}`);
  CheckAgainstCapture(first, 'reduced-motion');
  await page.Close();
  return `"${words}"; no frame in 1 s, then frame 1 after Play`;
}

// A server that holds the images back and sends the WebAssembly untyped: the page says it is
// loading meanwhile, fetches the program once, warns of nothing, and then runs.
async function ASlowPlainServer(browser, site) {
  const page = await browser.Open(`${site.url}/slow/`);
  const loading = await page.WaitFor(kShownWords, 'words while the images are held back');
  Expect(/Loading/.test(loading), `while loading the page says "${loading}"`);
  releaseImages();
  await page.WaitFor(`${kFrames} >= 1`, 'the first frame once the images came');
  const fetched = site.requests.filter((path) => path === `/slow/${programFile}`).length;
  Expect(fetched === 1, `the program was fetched ${fetched} times`);
  const warned = page.console.filter((line) => /^(warning|error)/.test(line));
  Expect(warned.length === 0, `the console says: ${warned.join('; ')}`);
  await page.Close();
  return `"${loading}", then runs; the program fetched once, no warning`;
}

// The page cannot start: it says why and what to do, in words.
async function CannotStart(browser, url, expected) {
  const page = await browser.Open(url);
  const words = await page.WaitFor(`${kShownWords}.match(${expected}) && ${kShownWords}`,
                                   `words matching ${expected}`);
  const uncaught = page.console.filter((line) => line.startsWith('uncaught'));
  Expect(uncaught.length === 0, uncaught.join('; '));
  await page.Close();
  return `"${words}"`;
}

// The page stops while it is hidden or while the window has lost the focus, each on its own,
// and comes back where it was once it is both visible and focused again. Headless Chromium
// gives a page the focus whatever else has it, so the page is told it has lost it, or kept
// sure it has it, as the browser would tell it.
async function EitherHiddenOrBlurredStopsIt(browser, site) {
  const page = await browser.Open(`${site.url}/`);
  await page.WaitFor(`${kFrames} >= 20`, '20 frames');
  const setFocus = (focused) => page.Evaluate(
      `Object.defineProperty(document, 'hasFocus', { value: () => ${focused}, configurable: true })`);
  const stopsThenGoesOn = async (what, away, back) => {
    await away();
    const from = await page.Evaluate(kFrames);
    // Longer than a second: a hidden page's timers still run once a second.
    await Sleep(1500);
    const to = await page.Evaluate(kFrames);
    Expect(to === from, `${to - from} frames while ${what}`);
    await back();
    await page.WaitFor(`${kFrames} >= ${to + 10}`, `frames once no longer ${what}`);
    CheckAgainstCapture(await page.Evaluate(kReadCanvas), `after-${what.replace(/\W+/g, '-')}`);
  };
  await stopsThenGoesOn('visible but blurred', async () => {
    await setFocus(false);
    await page.Evaluate('window.dispatchEvent(new Event("blur"))');
    Expect(await page.Evaluate('document.visibilityState') === 'visible', 'the blurred page is hidden');
  }, async () => {
    await page.Evaluate('delete document.hasFocus; window.dispatchEvent(new Event("focus"))');
  });
  let cover = null;
  await setFocus(true);
  await stopsThenGoesOn('hidden but focused', async () => {
    cover = await browser.Open('about:blank');
    await page.WaitFor('document.visibilityState === "hidden"', 'the tab hidden');
  }, async () => {
    await cover.Close();
    await browser.Send('Target.activateTarget', { targetId: page.targetId });
  });
  await page.Close();
  return 'stops while visible but blurred, and while hidden but focused; back where it was';
}

async function ABadImage(browser, site, bad) {
  const page = await browser.Open(`${site.url}${bad.mount}`);
  const dialog = '[role="alertdialog"]';
  const box = await page.WaitFor(`(() => {
    const box = document.querySelector('${dialog}');
    return box && { text: document.getElementById(box.getAttribute('aria-describedby')).textContent,
                    caption: document.getElementById(box.getAttribute('aria-labelledby')).textContent };
  })()`, 'the message box');
  const text = box.text;
  Expect(text.startsWith(`Cannot read ${bad.file}: `), `the message box says "${text}"`);
  // The page's words are empty while the box is up; their live region stays in the tree, so
  // that a screen reader hears the words put in it next.
  Expect(await page.Evaluate(`${kStatus}.textContent`) === '', 'words beside the message box');
  const { nodes } = await page.Send('Accessibility.getFullAXTree');
  const regions = nodes.filter((node) => node.role?.value === 'status');
  Expect(regions.length === 1 && !regions[0].ignored,
         `the status region, empty: ${JSON.stringify(regions.map((node) => node.ignoredReasons))}`);
  // It says where it looked: the page's own folder on its server.
  const folder = bad.mount.replace(/\/$/, '');
  Expect(text.endsWith(` Looked in ${folder}.`), `the message box says "${text}", not where it looked`);
  Expect(box.caption === 'Quillmere', `the message box's caption is "${box.caption}"`);
  // The box keeps the focus on its button, Tab or not.
  const kFocusInBox = `document.activeElement === document.querySelector('${dialog} button')`;
  Expect(await page.Evaluate(kFocusInBox), 'the message box has not the focus');
  await page.PressKey('Tab', 'Tab', 9);
  Expect(await page.Evaluate(kFocusInBox), 'Tab took the focus out of the message box');
  Expect(await page.Evaluate(`${kCanvas}.dataset.exit`) === undefined,
         'data-exit before the message box was closed');
  if (bad.close === 'click') {
    await page.Evaluate(`document.querySelector('${dialog} button').click()`);
  } else {
    await page.PressKey('Enter', 'Enter', 13);
  }
  const exit = await page.WaitFor(`${kCanvas}.dataset.exit`, 'data-exit after the message box');
  Expect(exit === '1', `exit code ${exit}`);
  Expect(await page.Evaluate(`document.querySelector('${dialog}') === null`),
         'the message box is still there');
  const errors = page.console.filter((line) => line.includes(`Cannot read ${bad.file}`));
  Expect(errors.length === 1, `the message is logged ${errors.length} times: ${errors.join("; ")}`);
  await page.Close();
  return `"${text}", focus kept through Tab, closed by ${bad.close}, exit code 1`;
}

// Each file of the site beside its precompressed copies, which hold the same bytes.
function ThePrecompressedCopies() {
  const files = readdirSync(siteDir).filter((name) => !/\.(gz|br)$/.test(name));
  for (const name of files) {
    const bytes = readFileSync(join(siteDir, name));
    for (const [suffix, Decode] of [['gz', gunzipSync], ['br', brotliDecompressSync]]) {
      const copy = readFileSync(join(siteDir, `${name}.${suffix}`));
      Expect(Decode(copy).equals(bytes), `${name}.${suffix} is not ${name}`);
      Expect(copy.length < bytes.length, `${name}.${suffix} is no smaller than ${name}`);
    }
  }
  return `${files.join(', ')}: each beside its .gz and .br`;
}

// The page in `host`'s frame of another origin, once the browser has attached to it.
function FrameOf(browser, host) {
  return new Promise((resolve) => {
    const listener = (message) => {
      if (message.sessionId === host.sessionId && message.method === 'Target.attachedToTarget' &&
          message.params.targetInfo.type === 'iframe') {
        browser.listeners.delete(listener);
        const frame = new Page(browser, message.params.targetInfo.targetId,
                               message.params.sessionId);
        frame.Send('Runtime.enable').then(() => resolve(frame));
      }
    };
    browser.listeners.add(listener);
  });
}

// Embedded in a page of another origin (a blog, a gallery), between two of its links: Tab
// comes to Play, Enter starts it, and Tab moves on to the host's next link while the picture
// goes on.
async function Embedded(browser, site) {
  let frameReady;
  const host = await browser.Open(`http://localhost:${site.port}/host/`, async (tab) => {
    await tab.Send('Target.setAutoAttach',
                   { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
    frameReady = FrameOf(browser, tab);
  });
  const frame = await frameReady;
  await frame.WaitFor(`!document.getElementById("play").hidden && !${kCanvas}.hidden`,
                      'Play in the frame');
  const words = await frame.Evaluate(kShownWords);
  Expect(/Play.*Tab/.test(words), `embedded, waiting, the page says "${words}"`);
  Expect(await frame.Evaluate(kFrames) === 0, 'frames before Play');
  const kTab = ['Tab', 'Tab', 9];
  await host.PressKey(...kTab);
  Expect(await host.Evaluate('document.activeElement.id') === 'before', 'Tab missed the first link');
  await host.PressKey(...kTab);
  const focused = await frame.Evaluate('document.hasFocus() && document.activeElement.id');
  Expect(focused === 'play', `Tab into the frame came to "${focused}", not Play`);
  await host.PressKey('Enter', 'Enter', 13, '\r');
  await frame.WaitFor(`${kFrames} >= 5`, 'frames after Enter on Play');
  await host.PressKey(...kTab);
  await host.WaitFor('document.activeElement.id === "after"', 'Tab out to the next link');
  const left = await frame.Evaluate(kFrames);
  await frame.WaitFor(`${kFrames} >= ${left + 10}`, 'frames with the focus on the host');
  CheckAgainstCapture(await frame.Evaluate(kReadCanvas), 'embedded');
  await host.Close();
  return `"${words}"; Tab to Play, Enter starts it, Tab to the next link, frames go on, exact`;
}

// A slow link (CDP's network emulation): the program and both images are asked for before the
// answer for any has come, and the page shows its progress changing before the first frame.
async function ASlowLink(browser) {
  // A site of its own, which no service worker has kept yet.
  const site = await ServeSite(siteDir);
  const order = [];
  const names = new Map();
  const listener = (message) => {
    const file = /\/(quillmere-\w+(?:-simd)?\.wasm|bump\.pcx|BUMPMAP\.PCX)$/.exec(
        message.params?.request?.url ?? '')?.[1];
    if (message.method === 'Network.requestWillBeSent' && file) {
      names.set(message.params.requestId, file);
      order.push(`asked ${file}`);
    } else if (message.method === 'Network.responseReceived' &&
               names.has(message.params.requestId)) {
      order.push(`came ${names.get(message.params.requestId)}`);
    }
  };
  browser.listeners.add(listener);
  const page = await browser.Open(`${site.url}/`, async (tab) => {
    await tab.Send('Network.enable');
    await tab.Send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 100000, uploadThroughput: 100000,
    });
  });
  const seen = [];
  for (;;) {
    const now = await page.Evaluate(`[${kFrames}, document.getElementById('progress').value,
      document.getElementById('progress').max,
      document.getElementById('progress-words').textContent]`);
    if (now[0] >= 1) {
      break;
    }
    if (seen.length === 0 || seen.at(-1)[1] !== now[1]) {
      seen.push(now);
    }
    await Sleep(20);
  }
  browser.listeners.delete(listener);
  await page.Close();
  await site.close();
  const partial = seen.filter(([, value, max]) => value > 0 && value < max);
  Expect(partial.length >= 3, `progress before the first frame: ${JSON.stringify(seen)}`);
  const firstCame = order.findIndex((step) => step.startsWith('came'));
  Expect(firstCame === 3, `the requests went: ${order.join(', ')}`);
  return `${order.join(', ')}; ${partial.length} steps of progress, "${partial[0][3]}" to ` +
         `"${partial.at(-1)[3]}"`;
}

// Seen once, then reloaded with the site gone: the service worker's copies show it, exactly.
async function OfflineAfterOneVisit(browser) {
  const own = await ServeSite(siteDir);
  const page = await browser.Open(`${own.url}/`);
  await page.WaitFor(`${kFrames} >= 1 && navigator.serviceWorker.controller !== null`,
                     'the page kept by its service worker', 20000);
  await own.close();
  const reloaded = page.NextEvent('Page.loadEventFired');
  await page.Send('Page.reload', { ignoreCache: false });
  await reloaded;
  await page.WaitFor(`${kFrames} >= 5`, 'frames offline');
  const read = await page.Evaluate(kReadCanvas);
  const matched = CheckAgainstCapture(read, 'offline');
  await page.Close();
  return `reloaded without the server: ${matched}`;
}

// Under a site policy the page says what the site must allow, or that the page runs under it.
const kCountViolations = `window.quillmereViolations = [];
document.addEventListener('securitypolicyviolation',
                          (event) => quillmereViolations.push(event.violatedDirective + ' ' + event.blockedURI));`;
async function RunsUnderPolicy(browser, site) {
  const page = await browser.Open(`${site.url}/wasm-allowed/`,
                                  (tab) => tab.AddToEveryDocument(kCountViolations));
  await page.WaitFor(`${kFrames} >= 5`, 'frames under the policy');
  const violations = await page.Evaluate('quillmereViolations');
  Expect(violations.length === 0, `the policy refused: ${violations}`);
  await page.Close();
  return 'frames, nothing refused';
}

// An image cut off by the network: the page says so, and the program never starts, so no
// dialog of its own follows the page's words, however long the other files take.
const kSeeCompiled = `for (const name of ['instantiate', 'instantiateStreaming']) {
  const original = WebAssembly[name];
  WebAssembly[name] = function(...args) {
    return original.apply(this, args).then((result) => {
      window.quillmereCompiled = true;
      return result;
    });
  };
}`;
async function AnImageCutOff(browser, site) {
  const page = await browser.Open(`${site.url}/lost-relief/`,
                                  (tab) => tab.AddToEveryDocument(kSeeCompiled));
  const words = await page.WaitFor(`${kShownWords}.match(/could not load bump.pcx.*connection/) &&
    window.quillmereCompiled && performance.getEntriesByType('resource')
      .some((entry) => entry.name.endsWith('/BUMPMAP.PCX') && entry.responseEnd > 0) &&
    ${kShownWords}`, 'the words, the program compiled and the other image come');
  // The program would start within a few turns of the page's loop, and say it cannot read the
  // relief at once.
  const deadline = Date.now() + 1500;
  while (Date.now() < deadline) {
    const started = await page.Evaluate(`document.querySelector('[role="alertdialog"]') !== null ||
      !${kCanvas}.hidden || ${kCanvas}.dataset.exit !== undefined`);
    Expect(!started, 'the program started after the page said it cannot');
    await Sleep(50);
  }
  Expect(await page.Evaluate(kShownWords) === words, 'the words changed');
  await page.Close();
  return `"${words}", and nothing after`;
}

const mounts = Object.fromEntries(kBadImages.map((bad) => [bad.mount, bad.files]));
mounts['/slow/'] = kSlowPlainServer;
mounts['/no-program/'] = { [programFile]: null };
mounts['/no-script/'] = { [scriptFile]: null };
mounts['/plain-script/'] = {
  [scriptFile]: async (own) => ({ body: own, type: 'text/plain' }),
  [kHeaders]: { 'X-Content-Type-Options': 'nosniff' },
};
mounts['/strict-policy/'] = { [kHeaders]: { 'Content-Security-Policy': "script-src 'self'" } };
mounts['/wasm-allowed/'] = {
  [kHeaders]: { 'Content-Security-Policy': "script-src 'self' 'wasm-unsafe-eval'" },
};
mounts['/lost-relief/'] = { 'bump.pcx': async () => kCutOff };
// The host page, opened on another origin (localhost) than the site it embeds.
mounts['/host/'] = { 'index.html': async () => HostPage(`${site.url}/`) };
const site = await ServeSite(siteDir, mounts);
// Tall enough for the picture at twice its size.
const browser = await Browser.Launch({ windowSize: { width: 1400, height: 1200 } });
const checks = [
  ['the program runs', () => TheProgramRuns(browser, site)],
  ['a browser without WebAssembly SIMD', () => WithoutSimd(browser, site)],
  ['hidden or blurred', () => EitherHiddenOrBlurredStopsIt(browser, site)],
  ['a phone at 2 device pixels a CSS pixel', () => APhone(browser, site, 2)],
  ['a phone at 3', () => APhone(browser, site, 3)],
  ['a desktop at 125%', () => AFractionalRatio(browser, site, 1.25)],
  ['a desktop at 150%', () => AFractionalRatio(browser, site, 1.5)],
  ['reduced motion', () => ReducedMotion(browser, site)],
  ['a slow server without the WebAssembly type', () => ASlowPlainServer(browser, site)],
  ['opened from the disk', () => CannotStart(browser, `file://${join(siteDir, 'index.html')}`,
                                             /over http.*scripts\/web\.sh/)],
  ['the program missing', () => CannotStart(browser, `${site.url}/no-program/`,
                                            /could not load quillmere-\w+-simd\.wasm \(404/)],
  ['the script missing', () => CannotStart(browser, `${site.url}/no-script/`,
                                           /could not load its script \(quillmere-\w+\.js: 404/)],
  ['the script sent as text/plain with nosniff',
   () => CannotStart(browser, `${site.url}/plain-script/`, /sends it as text\/plain.*nosniff/)],
  ["a policy without 'wasm-unsafe-eval'",
   () => CannotStart(browser, `${site.url}/strict-policy/`, /must allow it: 'wasm-unsafe-eval'/)],
  ["a policy with 'wasm-unsafe-eval'", () => RunsUnderPolicy(browser, site)],
  ['bump.pcx cut off', () => AnImageCutOff(browser, site)],
  ['precompressed copies', () => ThePrecompressedCopies()],
  ['embedded in another site', () => Embedded(browser, site)],
  ['a slow link', () => ASlowLink(browser)],
  ['offline after one visit', () => OfflineAfterOneVisit(browser)],
];
for (const bad of kBadImages) {
  checks.push([`${bad.file} ${bad.mount}`, () => ABadImage(browser, site, bad)]);
}
const failed = await RunChecks(checks);
await browser.Close();
await site.close();
process.exit(failed === 0 ? 0 : 1);
