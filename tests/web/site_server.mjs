// A static web server on 127.0.0.1 for the built site, with mounts that serve the same folder
// with some files missing, replaced, held back or sent without their type, so a test can spoil
// the site without touching it. Every request's path is kept, in order, in `requests`.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pcx': 'application/octet-stream',
};

// `mounts`: URL prefix ('/name/') -> { name: what to serve instead }, which is a Buffer, null
// for 404, or an async function given the site's own file (or null) that returns either, or
// { body, type } to send it as that type. Everything else is `root`'s own files. Resolves to
// { url, requests, close() } once listening.
export function ServeSite(root, mounts = {}) {
  const requests = [];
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
    let body = replaced;
    let type = kTypes[extname(name)] || 'application/octet-stream';
    if (replaced === undefined || typeof replaced === 'function') {
      const file = normalize(join(root, name));
      body = file.startsWith(normalize(root)) ? await readFile(file).catch(() => null) : null;
    }
    if (typeof replaced === 'function') {
      body = await replaced(body);
      if (body !== null && !Buffer.isBuffer(body)) {
        ({ body, type } = body);
      }
    }
    if (body === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': type,
      'Cache-Control': 'no-store',
    });
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        requests,
        close: () => {
          server.closeAllConnections();
          return new Promise((done) => server.close(done));
        },
      });
    });
  });
}
