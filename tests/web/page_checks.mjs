// What the browser tests share: reading the canvas in the page, and holding what was read to
// quillmere-capture's frame of the same number, every pixel.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const kCanvas = 'document.getElementById("screen")';
export const kFrames = `Number(${kCanvas}.dataset.frames || 0)`;
// The frame count and the canvas's pixels (base64), read in one go, so they belong together.
const kReadCanvasFunction = `() => {
  const canvas = document.getElementById("screen");
  const frames = Number(canvas.dataset.frames || 0);
  const pixels = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
  let text = '';
  for (let i = 0; i < pixels.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
  }
  return { frames, pixels: btoa(text) };
}`;
export const kReadCanvas = `(${kReadCanvasFunction})()`;
// Run in every document before the page's own scripts: keeps the first frame the canvas shows
// as window.quillmereFirstFrame, read as the frame is flipped, before the next one is drawn.
export const kKeepFirstFrame = `new MutationObserver((changes, observer) => {
  if (document.getElementById("screen")?.dataset.frames) {
    observer.disconnect();
    window.quillmereFirstFrame = (${kReadCanvasFunction})();
  }
}).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-frames'] });`;

// A page of another site (a blog, a gallery) that embeds the page at `frameUrl` in a frame
// between two links of its own, #before and #after: served as an index.html of a mount.
export function HostPage(frameUrl) {
  return {
    type: 'text/html; charset=utf-8',
    body: Buffer.from(`<!doctype html><html lang="en"><title>A host</title>
<p><a id="before" href="#before">before</a></p>
<iframe src="${frameUrl}" width="700" height="540" title="Quillmere"></iframe>
<p><a id="after" href="#after">after</a></p>`),
  };
}

export function Sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export function Expect(condition, what) {
  if (!condition) {
    throw new Error(what);
  }
}

// Returns Check(read, name): compares the canvas as read ({ frames, pixels }) with frame
// `frames` of quillmere-capture run on the site's images; throws where any pixel differs.
export function CaptureChecker(siteDir, capture, canvasCheck, workDir) {
  return (read, name) => {
    Expect(read.frames >= 1, `no frame on the canvas for ${name}`);
    const rgba = join(workDir, `${name}.rgba`);
    const raw = join(workDir, `${name}.raw`);
    writeFileSync(rgba, Buffer.from(read.pixels, 'base64'));
    execFileSync(capture, ['-C', siteDir, '-n', String(read.frames), '--raw', raw]);
    try {
      return execFileSync(canvasCheck, [raw, rgba], { encoding: 'utf8' }).trim();
    } catch (failure) {
      throw new Error(`canvas at frame ${read.frames} is not capture's frame: ${failure.stdout}`);
    }
  };
}

// Runs each [name, check] in turn, where check() resolves to what it saw or throws why it
// failed; prints a line for each and a count at the end. Resolves to the number that failed.
// QUILLMERE_WEB_CHECKS, a regular expression, runs only the checks whose names it matches.
export async function RunChecks(checks) {
  const only = new RegExp(process.env.QUILLMERE_WEB_CHECKS || '');
  checks = checks.filter(([name]) => only.test(name));
  let failed = 0;
  for (const [name, check] of checks) {
    try {
      console.log(`ok   ${name}: ${await check()}`);
    } catch (failure) {
      ++failed;
      console.log(`FAIL ${name}: ${failure.message}`);
    }
  }
  console.log(`${checks.length - failed} passed, ${failed} failed`);
  return failed;
}
