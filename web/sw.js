// Keeps the game's files, so the installed game starts offline. web.sh fills in the list
// and the version (a digest of the files): a new build replaces the old copy.
const version = '@VERSION@';
const files = [@FILES@];

// Each file is fetched past the browser's HTTP cache: a host that sends a Last-Modified
// date and no Cache-Control lets the browser take its old copy, which would then be kept
// under the new version's name and the update would never arrive.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(version).then(function (cache) {
    return Promise.all(files.map(function (file) {
      return fetch(new Request(file, { cache: 'reload' })).then(function (response) {
        if (!response.ok) throw new Error(file + ': status ' + response.status);
        return cache.put(file, response);
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== version; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's own files from the copy; the address's options do not make another file.
self.addEventListener('fetch', function (event) {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith(caches.open(version).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: url.pathname.endsWith('/') || url.pathname.endsWith('/index.html') })
      .then(function (hit) { return hit || fetch(event.request); });
  }));
});
