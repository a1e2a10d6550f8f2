// The built site in headless Chromium: the picture, frame for frame, against quillmere-capture;
// that it moves on, stops while the tab is hidden and goes on after; Esc; and bad images.
//   node web_page_test.mjs SITE_DIR QUILLMERE_CAPTURE CANVAS_CHECK WORK_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './chromium_pipe.mjs';
import { ServeSite } from './site_server.mjs';

const [siteDir, capture, canvasCheck, workDir] = process.argv.slice(2);
mkdirSync(workDir, { recursive: true });

// The light image cut short: its header and part of its pixels, no palette.
const shortLight = readFileSync(join(siteDir, 'BUMPMAP.PCX')).subarray(0, 600);
const kBadImages = [
  { mount: '/no-relief/', files: { 'bump.pcx': null }, file: 'bump.pcx', close: 'click' },
  { mount: '/short-light/', files: { 'BUMPMAP.PCX': shortLight }, file: 'BUMPMAP.PCX',
    close: 'Enter' },
];

const kCanvas = 'document.getElementById("screen")';
const kFrames = `Number(${kCanvas}.dataset.frames || 0)`;
// The frame count and the canvas's pixels, read in one go, so they belong together.
const kReadCanvas = `(() => {
  const canvas = ${kCanvas};
  const frames = Number(canvas.dataset.frames || 0);
  const pixels = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
  let text = '';
  for (let i = 0; i < pixels.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
  }
  return { frames, pixels: btoa(text) };
})()`;

function Sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function Expect(condition, what) {
  if (!condition) {
    throw new Error(what);
  }
}

// Compares the canvas, as read, with frame `frames` of quillmere-capture.
function CheckAgainstCapture(read, name) {
  const rgba = join(workDir, `${name}.rgba`);
  const raw = join(workDir, `${name}.raw`);
  writeFileSync(rgba, Buffer.from(read.pixels, 'base64'));
  execFileSync(capture, ['-C', siteDir, '-n', String(read.frames), '--raw', raw]);
  try {
    return execFileSync(canvasCheck, [raw, rgba], { encoding: 'utf8' }).trim();
  } catch (failure) {
    throw new Error(`canvas at frame ${read.frames} is not capture's frame: ${failure.stdout}`);
  }
}

async function TheProgramRuns(browser, site) {
  const page = await browser.Open(`${site.url}/`);
  await page.WaitFor(`${kFrames} >= 50`, '50 frames');
  const first = await page.Evaluate(kReadCanvas);
  const matched = CheckAgainstCapture(first, 'running');

  // Shown at the largest whole scale that fits, centred, without a pointer over it.
  const layout = await page.Evaluate(`(() => {
    const canvas = ${kCanvas};
    const box = canvas.getBoundingClientRect();
    return { box: [box.left, box.top, box.width, box.height], width: innerWidth,
             height: innerHeight, cursor: getComputedStyle(canvas).cursor,
             pixelated: getComputedStyle(canvas).imageRendering };
  })()`);
  const scale = Math.floor(Math.min(layout.width / 640, layout.height / 480));
  const want = [Math.floor((layout.width - 640 * scale) / 2),
                Math.floor((layout.height - 480 * scale) / 2), 640 * scale, 480 * scale];
  Expect(scale >= 2, `the test's window should fit the picture twice, not ${scale}`);
  Expect(JSON.stringify(layout.box) === JSON.stringify(want),
         `canvas at ${layout.box}, not ${want} in ${layout.width} x ${layout.height}`);
  Expect(layout.cursor === 'none', `the pointer over the canvas is "${layout.cursor}"`);
  Expect(layout.pixelated === 'pixelated', `the canvas is drawn "${layout.pixelated}"`);

  await page.WaitFor(`${kFrames} >= ${first.frames + 5}`, 'frames after the first check');
  const later = await page.Evaluate(kReadCanvas);
  Expect(later.pixels !== first.pixels, `frame ${later.frames} looks like frame ${first.frames}`);
  CheckAgainstCapture(later, 'later');

  // Another tab in front hides this one: no frames until it is back, then they go on.
  const cover = await browser.Open('about:blank');
  await page.WaitFor('document.visibilityState === "hidden"', 'the tab hidden');
  const hiddenFrom = await page.Evaluate(kFrames);
  await Sleep(1500);
  const hiddenTo = await page.Evaluate(kFrames);
  Expect(hiddenTo === hiddenFrom, `${hiddenTo - hiddenFrom} frames while hidden`);
  await cover.Close();
  await browser.Send('Target.activateTarget', { targetId: page.targetId });
  await page.WaitFor(`${kFrames} >= ${hiddenTo + 10}`, 'frames once the tab is back');
  // The pages came back with the picture where it was: the effect did not move while hidden.
  CheckAgainstCapture(await page.Evaluate(kReadCanvas), 'after-hidden');

  Expect(await page.Evaluate(`${kCanvas}.dataset.exit`) === undefined, 'data-exit while running');
  await page.PressKey('Escape', 'Escape', 27);
  const exit = await page.WaitFor(`${kCanvas}.dataset.exit`, 'data-exit after Esc');
  Expect(exit === '0', `exit code ${exit} after Esc`);
  const words = await page.Evaluate('document.getElementById("status").textContent');
  Expect(/ended/.test(words), `the page says "${words}" once ended`);
  await page.Close();
  return `${matched}; moves on; stops while hidden; Esc ends with 0`;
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
  await page.Close();
  return `"${text}", closed by ${bad.close}, exit code 1`;
}

const mounts = Object.fromEntries(kBadImages.map((bad) => [bad.mount, bad.files]));
const site = await ServeSite(siteDir, mounts);
// Tall enough for the picture at twice its size.
const browser = await Browser.Launch({ windowSize: { width: 1400, height: 1200 } });
const checks = [['the program runs', () => TheProgramRuns(browser, site)]];
for (const bad of kBadImages) {
  checks.push([`${bad.file} ${bad.mount}`, () => ABadImage(browser, site, bad)]);
}
let failed = 0;
for (const [name, check] of checks) {
  try {
    console.log(`ok   ${name}: ${await check()}`);
  } catch (failure) {
    ++failed;
    console.log(`FAIL ${name}: ${failure.message}`);
  }
}
await browser.Close();
await site.close();
process.exit(failed === 0 ? 0 : 1);
