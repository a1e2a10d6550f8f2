// A static web server on 127.0.0.1 for the built site, with mounts that serve the same folder
// with some files missing or replaced, so a test can spoil an image without touching the site.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pcx': 'application/octet-stream',
};

// `mounts`: URL prefix ('/name/') -> { name: Buffer to serve instead, or null for 404 }.
// Everything else is `root`'s own files. Resolves to { url, close() } once listening.
export function ServeSite(root, mounts = {}) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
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
    if (replaced === undefined) {
      const file = normalize(join(root, name));
      body = file.startsWith(normalize(root)) ? await readFile(file).catch(() => null) : null;
    }
    if (body === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[extname(name)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        close: () => {
          server.closeAllConnections();
          return new Promise((done) => server.close(done));
        },
      });
    });
  });
}
