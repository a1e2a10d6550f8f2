// The site's service worker: keeps the page's files once a visitor has seen it, so that a
// reload without a network shows it again. The build writes the names below; the script and
// the WebAssembly are named by their content, so a cache never holds one build's script beside
// another's WebAssembly, and a new build, whose worker differs, is kept in a cache of its own
// while the earlier one's is dropped. Requests for anything else are left to the browser.

// The cache is this folder's (several sites may share an origin) and this build's.
const kScope = self.registration.scope;
const kCache = `quillmere ${kScope} @BUILD@`;
// Never changed under their names: taken from the cache once kept.
const kNamed = ['@SCRIPT@', '@WASM@', '@SIMD_WASM@'];
// The program's two modules: the page runs the one built with WebAssembly's SIMD where the
// browser has it (these bytes, a module with a SIMD instruction, are valid), else the other.
// Only the one this browser runs is fetched ahead.
const kHasSimd = typeof WebAssembly === 'object' &&
                 WebAssembly.validate(new Uint8Array([@SIMD_PROBE@]));
const kOtherModule = kHasSimd ? '@WASM@' : '@SIMD_WASM@';
// Asked of the server each time, so that an update or a swapped image is seen; the kept copy
// answers only when the server cannot be reached.
const kFresh = ['index.html', 'script-check.js', 'bump.pcx', 'BUMPMAP.PCX'];

// The name a request has in this folder ('' for the folder itself is its index.html), or null
// for a request that is not for one of the site's files.
function SiteName(request) {
  if (request.method !== 'GET' || !request.url.startsWith(kScope)) {
    return null;
  }
  const name = new URL(request.url).pathname.slice(new URL(kScope).pathname.length) ||
               'index.html';
  return kNamed.includes(name) || kFresh.includes(name) ? name : null;
}

// What the page has already put into the cache as it loaded is not fetched again.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
                      .then((cache) => Promise.all([...kNamed, ...kFresh]
                          .filter((name) => name !== kOtherModule).map(
                          (name) => cache.match(name).then((kept) => kept ? null : name)))
                          .then((names) => cache.addAll(names.filter((name) => name !== null))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(
                          names.filter((name) => name.startsWith(`quillmere ${kScope} `) &&
                                                 name !== kCache)
                              .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const name = SiteName(event.request);
  if (name === null) {
    return;
  }
  const key = new URL(name, kScope).href;
  if (kNamed.includes(name)) {
    event.respondWith(caches.open(kCache).then((cache) => cache.match(key).then((kept) =>
        kept || fetch(event.request).then((response) => {
          if (response.ok) {
            cache.put(key, response.clone());
          }
          return response;
        }))));
    return;
  }
  event.respondWith(caches.open(kCache).then((cache) => fetch(event.request).then(
      (response) => {
        if (response.ok) {
          cache.put(key, response.clone());
        }
        return response;
      },
      (unreachable) => cache.match(key).then((kept) => kept || Promise.reject(unreachable)))));
});
