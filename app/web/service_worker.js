// The page's service worker, written next to index.html as sw.js by finish_page.cmake.
//
// It keeps every file of one build in one cache, named after a hash of all of them, so the
// game loads and plays offline after one visit. The program's files have their content's hash
// in their names, so files of two builds never mix; a new build's sw.js differs (its version
// and its list), the browser installs it, and on activation it deletes every older cache.
//
// The page itself (a navigation) comes from the network when there is one, so a new build is
// seen at once, and from the cache when there is not. Everything else comes from the cache
// when it is there. The loader puts the program's files, already downloaded, into a staging
// cache ("plumvane-staging-…") before it registers this worker; installing takes them from
// there instead of downloading them a second time.
'use strict';

var CACHE = 'plumvane-@PLUMVANE_CACHE_VERSION@';
var FILES = @PLUMVANE_CACHE_FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (file) {
      var request = new Request(file, { cache: 'no-cache' });
      return caches.match(file).then(function (hit) {
        return hit ? cache.put(file, hit) : fetch(request).then(function (response) {
          if (!response.ok) throw new Error('caching ' + file + ' failed (HTTP ' + response.status + ')');
          return cache.put(file, response);
        });
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('plumvane-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(function () {
      return caches.open(CACHE).then(function (cache) {
        return cache.match('./');
      }).then(function (page) {
        return page || Response.error();
      });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request);
  }).then(function (hit) {
    return hit || fetch(request);
  }));
});
