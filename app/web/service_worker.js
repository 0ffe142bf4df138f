// The page's service worker, written next to index.html as sw.js by finish_page.cmake.
//
// It keeps every file of one build in one cache, named after a hash of all of them, so the
// game loads and plays offline after one visit. The program's files and the icons have their
// content's hash in their names, so files of two builds never mix; the page and the manifest
// keep their names from build to build, so they are only ever taken from the network while
// installing, and the page must carry this build's stamp, or the install fails and the worker
// already there stays. A cache of another build is never read from: a new build's page would
// otherwise be cached with an old one's, and ask offline for files that are gone.
//
// A new build's sw.js differs (its version and its list); the page asks the browser to look
// for one at safe moments (its start, its return to the screen), and the new worker takes
// over as soon as it is installed: the page that is open already holds all of its own files,
// and the next start loads the new build. Activation deletes every other build's cache.
//
// The page and the manifest come from the network when there is one (a new build is seen at
// once) and from the cache when not. Everything else comes from the cache when it is there.
// The loader puts the program's files, already downloaded, into this build's staging cache
// ("plumvane-staging-<build>") before it registers this worker; installing takes them from
// there instead of downloading them a second time.
'use strict';

var BUILD = '@PLUMVANE_BUILD@';
var CACHE = 'plumvane-@PLUMVANE_CACHE_VERSION@';
var STAGING = 'plumvane-staging-' + BUILD;
var FILES = @PLUMVANE_CACHE_FILES@;
// The files whose names do not change with the build.
var PAGE = './';
var UNHASHED = [PAGE, 'manifest.webmanifest'];

function fromNetwork(file) {
  // Revalidated with the server (a copy the page has just loaded costs a 304, not a second
  // download). Should a server wrongly say "not modified" of a page replaced since, the
  // build's stamp check below fails the install, and the next check tries again.
  return fetch(new Request(file, { cache: 'no-cache' })).then(function (response) {
    if (!response.ok) throw new Error('caching ' + file + ' failed (HTTP ' + response.status + ')');
    if (file !== PAGE) return response;
    return response.clone().text().then(function (text) {
      if (text.indexOf('"v": "' + BUILD + '"') === -1) throw new Error('the page on the server is not of build ' + BUILD);
      return response;
    });
  });
}

function fromStagingOrNetwork(staging, file) {
  return staging.match(file).then(function (hit) {
    if (hit) return hit;
    // Named after its content: any copy the browser holds is the right one.
    return fetch(file).then(function (response) {
      if (!response.ok) throw new Error('caching ' + file + ' failed (HTTP ' + response.status + ')');
      return response;
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all([caches.open(CACHE), caches.open(STAGING)]).then(function (opened) {
    var cache = opened[0], staging = opened[1];
    return Promise.all(FILES.map(function (file) {
      var got = UNHASHED.indexOf(file) !== -1 ? fromNetwork(file) : fromStagingOrNetwork(staging, file);
      return got.then(function (response) { return cache.put(file, response); });
    }));
  }).catch(function (e) {
    // Half a build must not be left to look like a whole one; the worker already there stays.
    console.warn('Build ' + BUILD + ' was not installed: ' + (e && e.message || e));
    return caches.delete(CACHE).then(function () { throw e; });
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('plumvane-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page asks which build this worker keeps (to tell "kept for offline" from "an older
// build is kept").
self.addEventListener('message', function (event) {
  if (event.data && event.data.ask === 'build' && event.ports && event.ports[0]) {
    event.ports[0].postMessage({ build: BUILD, cache: CACHE });
  }
});

function cached(file) {
  return caches.open(CACHE).then(function (cache) { return cache.match(file); });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  var scope = new URL(self.registration.scope);
  var name = url.pathname.indexOf(scope.pathname) === 0 ? url.pathname.slice(scope.pathname.length) : null;
  var unhashed = request.mode === 'navigate' ? PAGE : (name === '' ? PAGE : (UNHASHED.indexOf(name) !== -1 ? name : null));
  if (unhashed) {
    event.respondWith(fetch(request).catch(function () {
      return cached(unhashed).then(function (hit) { return hit || Response.error(); });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request);
  }).then(function (hit) {
    return hit || fetch(request);
  }));
});
