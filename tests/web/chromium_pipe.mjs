// Debian's Chromium, headless, driven over its DevTools pipe (file descriptors 3 and 4, one
// JSON message per NUL-terminated record), so the tests need nothing beyond Node.js itself.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const kChromium = process.env.QUILLMERE_CHROMIUM || '/usr/bin/chromium';

// Flags that keep a test run quiet, offline and reproducible.
function ChromiumFlags(userDataDir, windowSize) {
  const flags = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--mute-audio',
    `--window-size=${windowSize.width},${windowSize.height}`,
    `--user-data-dir=${userDataDir}`,
    '--remote-debugging-pipe',
  ];
  // Chromium's sandbox refuses to start as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) {
    flags.push('--no-sandbox');
  }
  flags.push('about:blank');
  return flags;
}

export class Browser {
  // The profile is made in the temporary folder (run_web_test.sh points it into the build).
  static async Launch({ windowSize = { width: 1300, height: 1000 } } = {}) {
    const userDataDir = mkdtempSync(join(tmpdir(), 'quillmere-chromium-'));
    const child = spawn(kChromium, ChromiumFlags(userDataDir, windowSize), {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    });
    const browser = new Browser(child, userDataDir);
    // The version answers once the browser is up; a browser that cannot start ends first.
    await browser.Send('Browser.getVersion');
    return browser;
  }

  constructor(child, userDataDir) {
    this.child = child;
    this.userDataDir = userDataDir;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    this.exited = false;
    let unread = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      unread = Buffer.concat([unread, chunk]);
      let end;
      while ((end = unread.indexOf(0)) >= 0) {
        this.Receive(JSON.parse(unread.subarray(0, end).toString('utf8')));
        unread = unread.subarray(end + 1);
      }
    });
    child.stderr.on('data', (chunk) => {
      // Kept short: only the end matters when the browser fails.
      this.stderr = (this.stderr + chunk.toString('utf8')).slice(-4000);
    });
    // A browser that dies at start closes its pipes first: the exit below says why, with its
    // standard error, so a broken pipe is not an error of its own.
    for (const pipe of [child.stdio[3], child.stdio[4]]) {
      pipe.on('error', () => {});
    }
    child.on('exit', (code, signal) => {
      this.exited = true;
      const why = new Error(`chromium ended (${signal || code}):\n${this.stderr}`);
      for (const { reject } of this.pending.values()) {
        reject(why);
      }
      this.pending.clear();
    });
  }

  Receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (waiting === undefined) {
        return;
      }
      if (message.error) {
        waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      } else {
        waiting.resolve(message.result);
      }
      return;
    }
    for (const listener of this.listeners) {
      listener(message);
    }
  }

  // Sends one DevTools command (to a page when `sessionId` is given); resolves to its result.
  Send(method, params = {}, sessionId = undefined) {
    if (this.exited) {
      return Promise.reject(new Error(`chromium has ended:\n${this.stderr}`));
    }
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId !== undefined) {
      message.sessionId = sessionId;
    }
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Opens `url` in a new tab and returns it once its document has loaded; `prepare(page)`, when
  // given, is awaited first (to emulate a device or add a script to every document).
  async Open(url, prepare = undefined) {
    const { targetId } = await this.Send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.Send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.Send('Runtime.enable');
    await page.Send('Page.enable');
    await prepare?.(page);
    const loaded = page.NextEvent('Page.loadEventFired');
    await page.Send('Page.navigate', { url });
    await loaded;
    return page;
  }

  async Close() {
    if (!this.exited) {
      const ended = new Promise((resolve) => this.child.once('exit', resolve));
      this.Send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await ended;
      clearTimeout(timer);
    }
    rmSync(this.userDataDir, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    browser.listeners.add((message) => {
      if (message.sessionId !== this.sessionId) {
        return;
      }
      if (message.method === 'Runtime.consoleAPICalled') {
        const text = message.params.args.map((arg) => arg.value ?? arg.description).join(' ');
        this.console.push(`${message.params.type}: ${text}`);
      } else if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        this.console.push(`uncaught: ${details.exception?.description ?? details.text}`);
      }
    });
  }

  Send(method, params = {}) {
    return this.browser.Send(method, params, this.sessionId);
  }

  NextEvent(method) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.sessionId === this.sessionId && message.method === method) {
          this.browser.listeners.delete(listener);
          resolve(message.params);
        }
      };
      this.browser.listeners.add(listener);
    });
  }

  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async Evaluate(expression) {
    const { result, exceptionDetails } = await this.Send('Runtime.evaluate', {
      expression,
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails) {
      throw new Error(
        `in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }

  // Evaluates `expression` every 20 ms until it gives a truthy value, which it returns; throws
  // with `what` after `timeoutMs`.
  async WaitFor(expression, what, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.Evaluate(expression);
      if (value) {
        return value;
      }
      if (Date.now() > deadline) {
        throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}\n` +
                        `page console:\n  ${this.console.join('\n  ')}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  // Adds `source` to every document the tab loads from now on, run before the page's own.
  async AddToEveryDocument(source) {
    await this.Send('Page.addScriptToEvaluateOnNewDocument', { source });
  }

  // A key pressed and released, as the keyboard would send it to the focused page; with
  // `text`, the key types it too (Enter's '\r' presses a focused button).
  async PressKey(key, code, virtualKey, text = undefined) {
    for (const type of [text === undefined ? 'rawKeyDown' : 'keyDown', 'keyUp']) {
      await this.Send('Input.dispatchKeyEvent', {
        type,
        key,
        code,
        windowsVirtualKeyCode: virtualKey,
        nativeVirtualKeyCode: virtualKey,
        ...(type === 'keyDown' ? { text } : {}),
      });
    }
  }

  // A click of the mouse's left button at (x, y) CSS pixels in the viewport.
  async Click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.Send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }

  async Close() {
    await this.browser.Send('Target.closeTarget', { targetId: this.targetId });
  }
}
