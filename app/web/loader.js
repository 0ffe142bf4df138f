// The page's loader, inlined into index.html at build time.
//
// Order: check for WebGL 2 (a clear message and nothing downloaded if it is missing);
// download the program's script, its wasm and its content package at once, feeding one
// loading bar; compile the wasm; then run the script with the downloaded parts handed
// in, so that nothing is fetched twice. The loading screen stays until the program
// reports its first frame. Then the files just downloaded go into a staging cache and the
// service worker (sw.js) is registered, which keeps the whole build for offline play.
// The program's files have their content's hash in their names (files.*.url).
//
// window.plumvaneWeb is the page's state, read by pre.js, library_plumvane.js and the
// browser tests: phase ('loading', 'starting', 'running', 'failed', 'no-webgl2'),
// downloaded/total bytes, firstFrameMs, data-folder sync counters, audio and back-key
// state, offline ('unsupported', 'installing', 'ready', 'failed': the service worker).
(function () {
  'use strict';

  var params = new URLSearchParams(location.search);
  var state = window.plumvaneWeb = {
    phase: 'loading',
    loaded: 0,
    total: 0,
    firstFrameMs: null,
    error: null,
    traceEnabled: params.get('trace') === '1',
    dataPersistent: null,
    syncs: 0,
    syncErrors: 0,
    syncPending: false,
    audioUnlocked: false,
    backPresses: 0,
    pixelRatio: 1,         // drawing-buffer pixels per CSS pixel (capped, see fitCanvas)
    renderScale: 1,        // the world's scale inside the buffer (the dynamic resolution)
    contextLosses: 0,
    contextRestores: 0,
    offline: null,
    turned: false,         // a phone on its side: the "turn your phone" screen is up
    updates: 0,            // checks for a newer build made by this page
    webgl: null,           // { software, caveat, renderer }: what the WebGL 2 probe found
    // When each step of the start ended (performance.now()), for the load-time figures.
    startTimes: {}
  };

  var files = JSON.parse(document.getElementById('plumvane-files').textContent);
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var loading = document.getElementById('loading');
  var fill = loading.querySelector('.fill');
  var statusLine = loading.querySelector('.status');
  var message = document.getElementById('message');

  // ---- The page behaves like an app: no scrolling, zooming, selecting or context menu.
  var stop = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // ---- The canvas fills a portrait screen up to 3:4 (a phone, a tablet upright); a wider
  // one gets a centred column of that shape. A landscape window (a desktop) gets an upright
  // phone's 9:16 column, since the game is laid out for portrait; a phone turned on its side
  // gets the "turn your phone" screen instead of a narrow strip, and the game pauses (pre.js).
  var PHONE_ASPECT = 9 / 16;
  var WIDEST_PORTRAIT = 3 / 4;
  var coarsePointer = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  var turn = document.getElementById('turn');
  // The drawing buffer's pixels per CSS pixel: the device's, but at most MAX_PIXEL_RATIO and
  // at most MAX_BUFFER_PIXELS in all, since a phone's 3x screen has more pixels than its GPU
  // can fill 60 times a second. The program lays the game out for the device's pixels and
  // draws it stretched onto this buffer (app/web/README.md).
  var MAX_PIXEL_RATIO = 2;
  var MAX_BUFFER_PIXELS = 800000;
  function bufferPixelRatio(cssW, cssH) {
    var dpr = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO);
    var pixels = cssW * cssH * dpr * dpr;
    if (pixels > MAX_BUFFER_PIXELS) dpr *= Math.sqrt(MAX_BUFFER_PIXELS / pixels);
    return dpr;
  }
  function setTurned(turned) {
    if (state.turned === turned) return;
    state.turned = turned;
    turn.hidden = !turned;
    window.dispatchEvent(new Event('plumvane-turned'));
  }
  function fitCanvas() {
    var w = window.innerWidth;
    var h = window.innerHeight;
    var landscape = w > h;
    setTurned(landscape && !!coarsePointer && coarsePointer.matches);
    var widest = landscape ? PHONE_ASPECT : WIDEST_PORTRAIT;
    if (w > h * widest) {
      w = Math.round(h * widest);
      // Centred on a whole CSS pixel: a canvas at x.5 is drawn blurred, and touch and
      // mouse positions would be off by half a pixel.
      if ((window.innerWidth - w) % 2 !== 0) w -= 1;
    }
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    var dpr = bufferPixelRatio(w, h);
    state.pixelRatio = dpr;
    var pw = Math.max(1, Math.round(w * dpr));
    var ph = Math.max(1, Math.round(h * dpr));
    if (canvas.width !== pw) canvas.width = pw;
    if (canvas.height !== ph) canvas.height = ph;
  }
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitCanvas);
  // A change of zoom or screen changes the pixel ratio without a resize.
  (function watchPixelRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var onChange = function () {
      query.removeEventListener('change', onChange);
      fitCanvas();
      watchPixelRatio();
    };
    query.addEventListener('change', onChange);
  })();

  // ---- On a phone the first touch takes the page full screen, upright, so the browser's
  // bars do not cover the game (?fullscreen=0 leaves the page as it is). Only a touch
  // counts: a desktop keeps its window.
  if (params.get('fullscreen') !== '0') {
    var goFullscreen = function () {
      window.removeEventListener('touchend', goFullscreen, true);
      var root = document.documentElement;
      if (!document.fullscreenEnabled || document.fullscreenElement || !root.requestFullscreen) return;
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      }).catch(function () {});
    };
    window.addEventListener('touchend', goFullscreen, true);
  }

  function showMessage(title, text) {
    loading.hidden = true;
    stage.hidden = true;
    message.querySelector('.title').textContent = title;
    message.querySelector('.text').textContent = text;
    message.hidden = false;
  }

  // advice: what the player can do; by default a reload, which helps with a passing fault.
  function fail(what, advice) {
    if (state.phase === 'failed') return;
    state.phase = 'failed';
    state.error = what;
    console.error('The game could not start: ' + what);
    showMessage('The game could not start', what + ' ' + (advice || 'Reload the page to try again.'));
  }
  // A download the network refused: the game is not kept on this device yet (or not this
  // build of it), and reloading offline cannot change that; being online once can.
  var CONNECT_ONCE = 'Connect to the internet once and open the game again: ' +
                     'it is then kept on this device and plays offline.';

  function setProgress() {
    var fraction = state.total > 0 ? Math.min(1, state.loaded / state.total) : 0;
    fill.style.transform = 'scaleX(' + fraction.toFixed(4) + ')';
    loading.setAttribute('aria-valuenow', String(Math.round(fraction * 100)));
  }

  // ---- WebGL 2 first: without it there is no point in downloading anything. The same probe
  // tells whether the browser draws WebGL on the CPU (no GPU, or one it will not use), where
  // smoothed edges cost every frame a multisample resolve in software: the program then asks
  // for a drawing buffer without them (web_app.cpp). A browser reports that by refusing a
  // context that asks for no major performance caveat; one that does not report it still
  // names its renderer, and the software rasterisers have well-known names.
  var SOFTWARE_RENDERERS = /swiftshader|llvmpipe|softpipe|software|basic render/i;
  function rendererName(gl) {
    var name = String(gl.getParameter(gl.RENDERER) || '');
    // Some browsers give a masked name there; the debug extension has the real one.
    if (/^webkit webgl$/i.test(name)) {
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      if (info) name = String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || name);
    }
    return name;
  }
  function probeContext(attributes) {
    var probe = document.createElement('canvas');
    return probe.getContext('webgl2', attributes);
  }
  // The WebGL 2 the browser offers: null without one, else { software, caveat, renderer }.
  function probeWebGL2() {
    try {
      var caveat = false;
      var gl = probeContext({ failIfMajorPerformanceCaveat: true });
      if (!gl) {
        caveat = true;
        gl = probeContext({});
        if (!gl) return null;
      }
      var renderer = rendererName(gl);
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return { software: caveat || SOFTWARE_RENDERERS.test(renderer), caveat: caveat, renderer: renderer };
    } catch (e) {
      return null;
    }
  }
  var webgl = typeof WebAssembly === 'object' ? probeWebGL2() : null;
  if (!webgl) {
    state.phase = 'no-webgl2';
    console.warn('WebGL 2 is not available in this browser.');
    showMessage('WebGL 2 is needed',
                'This game draws with WebGL 2, which this browser does not offer or has turned off. ' +
                'Open the page in an up-to-date browser, ' +
                'and check that hardware acceleration is on.');
    return;
  }
  state.webgl = webgl;

  // The module asks for its files by their plain names; they are served under hashed ones.
  function url(name) {
    var parts = [files.script, files.wasm, files.data];
    for (var i = 0; i < parts.length; ++i) if (parts[i] && parts[i].name === name) return parts[i].url;
    return name;
  }

  // Downloads one file, counting its bytes into the loading bar. The sizes in `files`
  // are those of the uncompressed files, which is what a stream yields, so a short or
  // long download is caught here instead of failing somewhere in the program.
  function download(file) {
    return fetch(file.url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('Downloading ' + file.url + ' failed (HTTP ' + response.status + ').');
      var out = new Uint8Array(file.bytes);
      var at = 0;
      var reader = response.body.getReader();
      var pump = function () {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            if (at !== file.bytes) throw new Error('Downloading ' + file.url + ' stopped after ' + at + ' of ' + file.bytes + ' bytes.');
            return out.buffer;
          }
          if (at + chunk.value.length > file.bytes) throw new Error(file.url + ' is larger than this page expects: the page and its files are from different builds.');
          out.set(chunk.value, at);
          at += chunk.value.length;
          state.loaded += chunk.value.length;
          setProgress();
          return pump();
        });
      };
      return pump();
    }, function (e) {
      var error = new Error('Downloading ' + file.url + ' failed (' + (e && e.message || e) + ').');
      error.network = true;
      throw error;
    });
  }

  var parts = [files.script, files.wasm].concat(files.data ? [files.data] : []);
  parts.forEach(function (f) { state.total += f.bytes; });
  setProgress();

  window.addEventListener('error', function (e) {
    if (state.phase === 'loading' || state.phase === 'starting') fail(String(e.message || e.error || 'a script error'));
  });
  window.addEventListener('unhandledrejection', function (e) {
    if (state.phase === 'loading' || state.phase === 'starting') fail(String(e.reason && e.reason.message || e.reason));
  });

  var wasmBytes = null;
  var scriptPromise = download(files.script);
  var wasmPromise = download(files.wasm).then(function (bytes) {
    wasmBytes = bytes;
    state.startTimes.wasmDownloaded = performance.now();
    return WebAssembly.compile(bytes);
  });
  var dataPromise = files.data ? download(files.data) : Promise.resolve(null);

  Promise.all([scriptPromise, wasmPromise, dataPromise]).then(function (got) {
    var scriptBytes = got[0], wasmModule = got[1], dataBytes = got[2];
    statusLine.textContent = 'Starting\u2026';
    state.phase = 'starting';
    state.startTimes.downloadedAndCompiled = performance.now();

    window.Module = {
      canvas: canvas,
      locateFile: function (path) { return url(path); },
      instantiateWasm: function (imports, receiveInstance) {
        WebAssembly.instantiate(wasmModule, imports).then(function (instance) {
          state.startTimes.instantiated = performance.now();
          receiveInstance(instance, wasmModule);
        }, function (e) {
          fail('The program could not be started (' + (e && e.message || e) + ').');
        });
        return {};
      },
      // The content package is already here; the module would otherwise fetch it again.
      getPreloadedPackage: function (name, size) {
        if (dataBytes && dataBytes.byteLength !== size) {
          fail(files.data.url + ' does not match the program: the page and its files are from different builds.');
          return null;
        }
        return dataBytes;
      },
      // Just before main() runs (the data folder is loaded by then).
      onRuntimeInitialized: function () { state.startTimes.mainStarts = performance.now(); },
      print: function (line) { console.log(line); },
      printErr: function (line) { console.warn(line); },
      setStatus: function () {},
      onAbort: function (what) { fail('The program stopped (' + what + ').'); },
      plumvaneFail: function (reason) { fail(reason.charAt(0).toUpperCase() + reason.slice(1) + '.'); },
      plumvaneTrace: state.traceEnabled ? function (line) { console.log(line); } : null,
      plumvaneFirstFrame: function () {
        if (state.firstFrameMs !== null) return;
        state.firstFrameMs = performance.now();
        // In the browser's own timeline too, where start-up tasks are told from the game's frames.
        if (performance.mark) performance.mark('plumvane-first-frame');
        state.phase = 'running';
        loading.hidden = true;
        keepForOffline([[files.script, scriptBytes], [files.wasm, wasmBytes], [files.data, dataBytes]]);
      }
    };

    var script = document.createElement('script');
    var blobUrl = URL.createObjectURL(new Blob([scriptBytes], { type: 'text/javascript' }));
    script.src = blobUrl;
    script.onload = function () { URL.revokeObjectURL(blobUrl); };
    script.onerror = function () { fail('The program script could not be run.'); };
    document.body.appendChild(script);
  }).catch(function (e) {
    fail(String(e && e.message || e), e && e.network ? CONNECT_ONCE : null);
  });

  // ---- Offline: after the first frame, so it never slows the start. The files already
  // downloaded go into this build's staging cache, which the service worker's install takes
  // them from (instead of downloading them again); the worker then keeps the whole build.
  // A worker of an older build may be there already: the browser is asked to look for this
  // one now, and again whenever the page comes back to the screen (it may have been open for
  // days); a newer worker takes over once installed, and the next start loads its build.
  function keepForOffline(downloaded) {
    if (!('serviceWorker' in navigator) || !window.caches || !window.isSecureContext) {
      state.offline = 'unsupported';
      return;
    }
    state.offline = 'installing';
    var types = { js: 'text/javascript', wasm: 'application/wasm' };
    var staging = 'plumvane-staging-' + files.v;
    var hadWorker = !!navigator.serviceWorker.controller;
    caches.open(staging).then(function (cache) {
      return Promise.all(downloaded.filter(function (d) { return d[0] && d[1]; }).map(function (d) {
        var ext = d[0].url.split('.').pop();
        return cache.put(d[0].url, new Response(d[1], { headers: { 'Content-Type': types[ext] || 'application/octet-stream' } }));
      }));
    }).catch(function () {}).then(function () {
      // The worker's script is always asked of the server itself, never answered from the
      // browser's HTTP cache, so a check sees a new build as soon as it is published.
      return navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' });
    }).then(function (registration) {
      var check = function () {
        state.updates += 1;
        // Asked of the registration as it is now: the object register() gave may predate
        // the worker installed since.
        return navigator.serviceWorker.getRegistration().then(function (current) {
          return (current || registration).update();
        }).catch(function (e) {  // offline: the next chance
          state.updateError = String(e && e.message || e);
        });
      };
      state.checkForUpdate = check;
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible') setTimeout(check, 0);
      });
      if (hadWorker) check();
      return untilThisBuildIsKept(registration);
    }).then(function () {
      return caches.delete(staging).catch(function () {});
    }).then(function () {
      state.offline = 'ready';
    }).catch(function (e) {
      state.offline = 'failed';
      caches.delete(staging).catch(function () {});
      console.warn('The game will not play offline: its service worker could not be installed (' + (e && e.message || e) + ').');
    });
  }

  // The build the worker keeps, as it says itself.
  function buildOf(worker) {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      var timer = setTimeout(function () { resolve(null); }, 5000);
      channel.port1.onmessage = function (e) { clearTimeout(timer); resolve(e.data && e.data.build); };
      worker.postMessage({ ask: 'build' }, [channel.port2]);
    });
  }

  // Resolves once the active worker keeps this page's build; fails when this build's worker
  // could not be installed (it became redundant without ever being active).
  function untilThisBuildIsKept(registration) {
    return new Promise(function (resolve, reject) {
      var settled = false;
      var look = function () {
        if (settled) return;
        var active = registration.active;
        if (!active) return;
        buildOf(active).then(function (build) {
          state.offlineBuild = build;
          if (build === files.v && !settled) {
            settled = true;
            resolve();
          }
        });
      };
      var follow = function (worker) {
        if (!worker) return;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'activated') look();
          else if (worker.state === 'redundant' && !settled && !registration.installing && !registration.waiting) {
            buildOf(registration.active || worker).then(function (build) {
              if (build !== files.v && !settled) {
                settled = true;
                reject(new Error('the worker of build ' + files.v + ' was not installed'));
              }
            });
          }
        });
      };
      follow(registration.installing || registration.waiting);
      registration.addEventListener('updatefound', function () { follow(registration.installing); });
      look();
    });
  }

  // Ask the browser to keep the data folder (the save file) when it clears storage.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
})();
