// The built site in headless Chromium, as visitors meet it: the picture, frame for frame,
// against quillmere-capture; that it moves on, stops while the tab is hidden without a timer
// call, or while the window is blurred, and goes on after; Tab then Esc; its accessible name;
// "Run again"; phones, fractional pixel ratios, reduced motion; a slow server, the disk, a
// missing program and bad images.
//   node web_page_test.mjs SITE_DIR QUILLMERE_CAPTURE CANVAS_CHECK WORK_DIR
import { mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './chromium_pipe.mjs';
import { CaptureChecker, Expect, kCanvas, kFrames, kKeepFirstFrame, kReadCanvas, RunChecks, Sleep }
  from './page_checks.mjs';
import { DecodePng } from './png_pixels.mjs';
import { ServeSite } from './site_server.mjs';

const [siteDir, capture, canvasCheck, workDir] = process.argv.slice(2);
mkdirSync(workDir, { recursive: true });
const CheckAgainstCapture = CaptureChecker(siteDir, capture, canvasCheck, workDir);
const programFile = readdirSync(siteDir).find((name) => /^quillmere-\w+\.wasm$/.test(name));
const scriptFile = programFile.replace(/\.wasm$/, '.js');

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

  // Shown at the largest whole scale that fits, centred, without a pointer over it; named for
  // a screen reader, on a page with a heading and a main landmark; saying how it ends.
  const layout = await page.Evaluate(kLayout);
  const wrong = JudgeLayout(layout);
  Expect(wrong === '', wrong);
  Expect(layout.box.width >= 1280,
         `the test's window should fit the picture twice, not at ${layout.box.width} px`);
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
  return `${matched}; moves on; stops while hidden, no timer calls; Tab then Esc ends with 0; ` +
         'run again from frame 1';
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

const mounts = Object.fromEntries(kBadImages.map((bad) => [bad.mount, bad.files]));
mounts['/slow/'] = kSlowPlainServer;
mounts['/no-program/'] = { [programFile]: null };
mounts['/no-script/'] = { [scriptFile]: null };
const site = await ServeSite(siteDir, mounts);
// Tall enough for the picture at twice its size.
const browser = await Browser.Launch({ windowSize: { width: 1400, height: 1200 } });
const checks = [
  ['the program runs', () => TheProgramRuns(browser, site)],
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
                                            /could not load quillmere-\w+\.wasm \(404/)],
  ['the script missing', () => CannotStart(browser, `${site.url}/no-script/`,
                                           /could not load its script \(quillmere-\w+\.js\)/)],
];
for (const bad of kBadImages) {
  checks.push([`${bad.file} ${bad.mount}`, () => ABadImage(browser, site, bad)]);
}
const failed = await RunChecks(checks);
await browser.Close();
await site.close();
process.exit(failed === 0 ? 0 : 1);
