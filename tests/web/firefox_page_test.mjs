// The built site in Debian's Firefox ESR, headed on a virtual screen (headless Firefox never
// has the focus), driven over WebDriver BiDi by puppeteer-core: opened in the window's first
// tab, whose address bar keeps the focus, the page says to click, a click starts it and a tap
// ends it; opened in a new tab, as a link does, the picture is exact (from the module built
// with WebAssembly's SIMD) and moving at once, Tab keeps it on the page and Esc ends it;
// embedded in another site's page, Tab reaches Play and moves on past it.
//   node firefox_page_test.mjs SITE_DIR QUILLMERE_CAPTURE CANVAS_CHECK WORK_DIR NPM_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { CaptureChecker, Expect, HostPage, kCanvas, kFrames, kReadCanvas, RunChecks, Sleep }
  from './page_checks.mjs';
import { ServeSite } from './site_server.mjs';

const [siteDir, capture, canvasCheck, workDir, npmDir] = process.argv.slice(2);
mkdirSync(workDir, { recursive: true });
const CheckAgainstCapture = CaptureChecker(siteDir, capture, canvasCheck, workDir);
const puppeteer = createRequire(join(npmDir, 'package.json'))('puppeteer-core');
const kFirefox = process.env.QUILLMERE_FIREFOX || '/usr/bin/firefox-esr';
const kStatusWords = 'document.getElementById("status").textContent';

// Clicks the middle of the virtual screen, which the browser's window covers.
function ClickTheScreen() {
  execFileSync('xdotool', ['mousemove', '700', '600', 'click', '1']);
}

// Waits until `expression` is truthy in the page and returns its value.
async function WaitFor(page, expression, what, timeout = 15000) {
  try {
    return await (await page.waitForFunction(expression, { timeout, polling: 20 })).jsonValue();
  } catch (failure) {
    const words = await page.evaluate(kStatusWords).catch(() => '?');
    throw new Error(`waiting for ${what}: ${failure.message} (the page says "${words}")`);
  }
}

// Opened in a new tab, as a link does, the page has the focus from the start: no click is
// needed for the picture, Tab or Esc.
async function OpenedInANewTab(browser, site) {
  const page = await browser.newPage();
  await page.goto(`${site.url}/`);
  await WaitFor(page, `${kFrames} >= 50`, '50 frames');
  const matched = CheckAgainstCapture(await page.evaluate(kReadCanvas), 'firefox');
  // Firefox has WebAssembly's SIMD: the page takes the module built with it, alone.
  const modules = await page.evaluate(`performance.getEntriesByType('resource')
    .map((entry) => entry.name).filter((name) => name.endsWith('.wasm'))`);
  Expect(modules.length === 1 && /\/quillmere-\w+-simd\.wasm$/.test(modules[0]),
         `the page fetched ${JSON.stringify(modules)}`);
  // Tab twice: once past the page's last place for the focus, the browser's toolbar is next.
  for (const _ of [1, 2]) {
    await page.keyboard.press('Tab');
  }
  const afterTab = await page.evaluate(kFrames);
  await WaitFor(page, `${kFrames} >= ${afterTab + 5} && document.hasFocus()`,
                'frames after Tab, with the focus on the page');
  const later = await page.evaluate(kReadCanvas);
  CheckAgainstCapture(later, 'firefox-later');
  await page.keyboard.press('Escape');
  const exit = await WaitFor(page, `${kCanvas}.dataset.exit`, 'data-exit after Esc');
  Expect(exit === '0', `exit code ${exit} after Esc`);
  await page.close();
  return `${matched} from the SIMD module, frame ${later.frames} too after Tab; Esc ends with 0`;
}

// Opened in the new window's first tab, whose address bar keeps the focus: the page asks for a
// click, which only starts the picture; a tap on the moving picture then ends it.
async function FocusLeftInTheAddressBar(browser, site) {
  const [page] = await browser.pages();
  await page.goto(`${site.url}/`);
  const words = await WaitFor(page, `!document.hasFocus() && ${kCanvas}.getClientRects().length &&
                                     ${kStatusWords}`, 'the words without the focus');
  Expect(/^Click or press a key to start/.test(words),
         `without the focus the page says "${words}"`);
  Expect(await page.evaluate(kFrames) === 0, 'frames without the focus');
  // A click of the virtual screen's own pointer, as a visitor's is: one sent through the
  // browser's automation does not move the focus out of its toolbar.
  ClickTheScreen();
  await WaitFor(page, `${kFrames} >= 5`, 'frames after the click');
  Expect(await page.evaluate(`${kCanvas}.dataset.exit`) === undefined, 'the click ended it');
  ClickTheScreen();
  const exit = await WaitFor(page, `${kCanvas}.dataset.exit`, 'data-exit after a tap');
  Expect(exit === '0', `exit code ${exit} after a tap`);
  return `"${words}"; a click starts it, a tap ends it with 0`;
}

// Embedded in a page of another site, with real keys: Tab comes to Play, Enter starts it, and
// Tab moves on to the host's next link while the picture goes on.
async function Embedded(browser, site) {
  const page = await browser.newPage();
  await page.goto(`http://localhost:${site.port}/host/`);
  let frame;
  for (const deadline = Date.now() + 15000;
       !(frame = page.frames().find((each) => each.url().startsWith(site.url)));) {
    Expect(Date.now() < deadline, 'no frame of the site in the host page');
    await Sleep(20);
  }
  await WaitFor(frame, `!document.getElementById("play").hidden && !${kCanvas}.hidden`,
                'Play in the frame');
  await page.keyboard.press('Tab');
  Expect(await page.evaluate('document.activeElement.id') === 'before',
         'Tab missed the first link');
  await page.keyboard.press('Tab');
  const focused = await frame.evaluate('document.hasFocus() && document.activeElement.id');
  Expect(focused === 'play', `Tab into the frame came to "${focused}", not Play`);
  await page.keyboard.press('Enter');
  await WaitFor(frame, `${kFrames} >= 5`, 'frames after Enter on Play');
  await page.keyboard.press('Tab');
  await WaitFor(page, 'document.activeElement.id === "after"', 'Tab out to the next link');
  const left = await frame.evaluate(kFrames);
  await WaitFor(frame, `${kFrames} >= ${left + 10}`, 'frames with the focus on the host');
  CheckAgainstCapture(await frame.evaluate(kReadCanvas), 'firefox-embedded');
  await page.close();
  return 'Tab to Play, Enter starts it, Tab to the next link, frames go on, exact';
}

const site = await ServeSite(siteDir, {
  '/host/': { 'index.html': async () => HostPage(`${site.url}/`) },
});
const browser = await puppeteer.launch({
  browser: 'firefox',
  protocol: 'webDriverBiDi',
  executablePath: kFirefox,
  headless: false,
  args: ['--width=1400', '--height=1100'],
});
const checks = [
  ['the focus left in the address bar', () => FocusLeftInTheAddressBar(browser, site)],
  ['opened in a new tab', () => OpenedInANewTab(browser, site)],
  ['embedded in another site', () => Embedded(browser, site)],
];
let failed = 1;
try {
  console.log(`Firefox: ${await browser.version()}`);
  failed = await RunChecks(checks);
} finally {
  await browser.close();
  await site.close();
}
process.exit(failed === 0 ? 0 : 1);
