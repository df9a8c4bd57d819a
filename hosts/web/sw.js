// The page's service worker: every file the page is made of is kept in one cache, named after a
// hash of their contents, so that after one visit the page loads and works without the network
// and can be installed. A new build has a new hash, hence a new worker: it fills its own cache,
// takes over at once and drops the caches of the builds before it. scripts/web.sh writes this
// file into the page's directory with the hash and the list of files in place of the marks.
const CACHE = 'zavotel-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // Fresh from the server, past the browser's own cache, so that the cache holds this build.
  const requests = FILES.map((file) => new Request(file, {cache: 'reload'}));
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(requests))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter(
                          (name) => name.startsWith('zavotel-') && name !== CACHE)
                          .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The page's files come from the cache whatever the address's query (index.html?recover) or
// fragment (a link); a page address of the directory is index.html. Anything else goes to the
// network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = (await cache.match(request, {ignoreSearch: true})) ||
                 (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
    return kept || fetch(request);
  }));
});
