// A static web server on 127.0.0.1 for the built site, with mounts that serve the same folder
// with some files missing, replaced, held back, cut off or sent without their type, or with
// headers of their own, so a test can spoil the site without touching it. A file of the site
// itself goes as its precompressed copy (FILE.br, FILE.gz) where the browser accepts that, as
// nginx's gzip_static and the like send it. Every request's path is kept, in order, in
// `requests`, and how each file went, in `sent` (path -> 'br', 'gzip' or 'identity').
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pcx': 'application/octet-stream',
};

// In a mount, the headers that go with each of its answers.
export const kHeaders = Symbol('headers');
// What a mount's function returns to cut the connection instead of answering.
export const kCutOff = Symbol('cut off');

// `mounts`: URL prefix ('/name/') -> { name: what to serve instead }, which is a Buffer, null
// for 404, or an async function given the site's own file (or null) that returns either,
// kCutOff, or { body, type } to send it as that type; and [kHeaders]: { header: value }.
// Everything else is `root`'s own files; `precompressed` false sends them as they are, as a
// server without gzip_static does. Resolves to { url, port, requests, sent, close() } once
// listening.
export function ServeSite(root, mounts = {}, { precompressed = true } = {}) {
  const requests = [];
  const sent = new Map();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(path);
    let prefix = '/';
    for (const mount of Object.keys(mounts)) {
      if (path.startsWith(mount) && mount.length > prefix.length) {
        prefix = mount;
      }
    }
    let name = path.slice(prefix.length);
    if (name === '' || name.endsWith('/')) {
      name += 'index.html';
    }
    const replaced = mounts[prefix]?.[name];
    const headers = { 'Cache-Control': 'no-store', ...mounts[prefix]?.[kHeaders] };
    let body = replaced;
    let type = kTypes[extname(name)] || 'application/octet-stream';
    let encoding = 'identity';
    const file = normalize(join(root, name));
    const inSite = file.startsWith(normalize(root));
    if (replaced === undefined && inSite && precompressed) {
      const accepted = request.headers['accept-encoding'] || '';
      for (const [coding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (new RegExp(`\\b${coding}\\b`).test(accepted)) {
          body = await readFile(file + suffix).catch(() => undefined);
          if (body !== undefined) {
            encoding = coding;
            break;
          }
        }
      }
    }
    if (body === undefined || typeof replaced === 'function') {
      body = inSite ? await readFile(file).catch(() => null) : null;
    }
    if (typeof replaced === 'function') {
      body = await replaced(body);
      if (body === kCutOff) {
        request.socket.destroy();
        return;
      }
      if (body !== null && !Buffer.isBuffer(body)) {
        ({ body, type } = body);
      }
    }
    if (body === null) {
      response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    sent.set(path, encoding);
    if (encoding !== 'identity') {
      headers['Content-Encoding'] = encoding;
      headers.Vary = 'Accept-Encoding';
    }
    response.writeHead(200, { ...headers, 'Content-Type': type });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}`,
        port,
        requests,
        sent,
        close: () => {
          server.closeAllConnections();
          return new Promise((done) => server.close(done));
        },
      });
    });
  });
}
