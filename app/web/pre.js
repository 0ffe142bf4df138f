// Runs inside the generated module script, before the program starts.
//
// It owns the parts of the page's life that must exist whatever the program does:
//  - the data folder /data, kept in IndexedDB: loaded before main() runs (the run is
//    held with a run dependency), written back after each change the program reports;
//  - the page on the screen: pauses audio and tells the program when the page is hidden,
//    frozen or turned on its side, and when it is back;
//  - the back key: Escape and the phone's back button (a history entry that traps it);
//  - audio unlock: browsers keep an AudioContext suspended until the user touches the page.
//
// The page's loader (loader.js) creates window.plumvaneWeb, the state object that the
// tests read; when the module runs under another page, a private one stands in.
// Calls into the program go to functions it exports (see web_bridge.h); a program that
// does not define one simply does not get that call.

var PlumvaneState = (typeof window === 'object' && window.plumvaneWeb) || {};

function plumvaneCallProgram(name, args) {
  // Until main() has run there is nobody to tell; the program reads the current state
  // (visibility, network) itself when it starts.
  if (!calledMain || ABORT) return;
  var fn = Module[name];
  if (typeof fn === 'function') fn.apply(null, args || []);
}

var PlumvaneData = {
  dir: '/data',
  // Set once the stored folder has been loaded. While it is false nothing is written
  // back: an empty folder written over the stored one would erase the player's save.
  persistent: false,
  inFlight: false,
  again: false,
  timer: null,

  mount: function () {
    FS.mkdirTree(PlumvaneData.dir);
    FS.mount(IDBFS, {}, PlumvaneData.dir);
    addRunDependency('plumvane-data');
    var done = false;
    var finish = function (err) {
      if (done) return;
      done = true;
      if (err) {
        PlumvaneState.dataError = String(err && err.message || err);
        console.warn('The data folder could not be loaded from IndexedDB (' + PlumvaneState.dataError +
                     '): saves and settings will not survive a reload.');
      } else {
        PlumvaneData.persistent = true;
      }
      PlumvaneState.dataPersistent = PlumvaneData.persistent;
      removeRunDependency('plumvane-data');
    };
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  },

  // Writes coalesce: all the writes of one task (one frame) become one sync, and a
  // write during a running sync makes one more sync when it ends.
  requestSync: function () {
    if (!PlumvaneData.persistent) return;
    PlumvaneState.syncPending = true;
    if (PlumvaneData.inFlight) {
      PlumvaneData.again = true;
      return;
    }
    if (PlumvaneData.timer === null) PlumvaneData.timer = setTimeout(PlumvaneData.run, 0);
  },

  flush: function () {
    if (PlumvaneData.timer !== null) {
      clearTimeout(PlumvaneData.timer);
      PlumvaneData.run();
    }
  },

  run: function () {
    PlumvaneData.timer = null;
    PlumvaneData.inFlight = true;
    PlumvaneData.again = false;
    FS.syncfs(false, function (err) {
      PlumvaneData.inFlight = false;
      if (err) {
        PlumvaneState.syncErrors = (PlumvaneState.syncErrors || 0) + 1;
        console.warn('Writing the data folder to IndexedDB failed: ' + (err && err.message || err));
      } else {
        PlumvaneState.syncs = (PlumvaneState.syncs || 0) + 1;
      }
      if (PlumvaneData.again) {
        PlumvaneData.run();
      } else {
        PlumvaneState.syncPending = false;
      }
    });
  }
};

var PlumvaneAudio = {
  // True once the user has touched, clicked or typed: from then on the browser lets a
  // context resume without a new gesture, so it can follow the page's visibility.
  unlocked: false,

  contexts: function () {
    var list = [];
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx) list.push(c.audioCtx);
      }
    }
    return list;
  },

  resumeAll: function () {
    if (document.visibilityState === 'hidden') return;
    PlumvaneAudio.contexts().forEach(function (ac) {
      if (ac.state === 'suspended') ac.resume().catch(function () {});
    });
  },

  suspendAll: function () {
    PlumvaneAudio.contexts().forEach(function (ac) {
      if (ac.state === 'running') ac.suspend().catch(function () {});
    });
  },

  onGesture: function () {
    PlumvaneAudio.unlocked = true;
    PlumvaneState.audioUnlocked = true;
    PlumvaneAudio.resumeAll();
  }
};

var PlumvaneBack = {
  trapped: false,

  // The phone's back button navigates back in history. An extra entry on top of the
  // page turns that into a popstate that we answer by putting the entry back. Browsers
  // skip entries pushed before the user interacted with the page, so it is pushed on
  // the first gesture.
  trap: function () {
    if (PlumvaneBack.trapped) return;
    PlumvaneBack.trapped = true;
    if (!(history.state && history.state.plumvaneBackTrap)) history.pushState({ plumvaneBackTrap: true }, '');
  },

  press: function (source) {
    PlumvaneState.backPresses = (PlumvaneState.backPresses || 0) + 1;
    PlumvaneState.lastBackSource = source;
    plumvaneCallProgram('_plumvane_web_on_back');
  }
};

(function () {
  if (typeof window !== 'object' || typeof document !== 'object') return;

  if (!Module['preRun']) Module['preRun'] = [];
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(PlumvaneData.mount);
  Module['plumvaneSyncData'] = PlumvaneData.requestSync;

  PlumvaneState.visible = document.visibilityState !== 'hidden';
  PlumvaneState.audioStates = function () {
    return PlumvaneAudio.contexts().map(function (ac) { return ac.state; });
  };

  // Only an event that gives the page the user's activation counts: a finger going down does
  // not (on phones it is the lift), so sound made between the two would still be refused.
  var gesture = function (e) {
    if (e.type === 'pointerdown' && e.pointerType !== 'mouse') return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    PlumvaneAudio.onGesture();
    PlumvaneBack.trap();
  };
  ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, gesture, { capture: true, passive: true });
  });

  // The game runs while the page is on the screen: not hidden (another tab or app, a locked
  // phone), not frozen by the browser (a background tab it stops to save power; the page may
  // be discarded from there without another event), and not turned on its side on a phone
  // (loader.js puts up its "turn your phone" screen). Any of them pauses it, and the last to
  // go resumes it.
  var frozen = false;
  var onScreen = function () { return PlumvaneState.visible && !frozen && !PlumvaneState.turned; };
  PlumvaneState.running = onScreen();
  var follow = function () {
    var running = onScreen();
    if (running === PlumvaneState.running) return;
    PlumvaneState.running = running;
    if (running) {
      if (PlumvaneAudio.unlocked) PlumvaneAudio.resumeAll();
      plumvaneCallProgram('_plumvane_web_on_visibility', [1]);
    } else {
      PlumvaneAudio.suspendAll();
      // The program pauses first (its pause handlers may save); the page may then be closed
      // while away, so what is pending is written back now rather than on a timer.
      plumvaneCallProgram('_plumvane_web_on_visibility', [0]);
      PlumvaneData.flush();
    }
  };
  PlumvaneState.onScreen = onScreen;
  document.addEventListener('visibilitychange', function () {
    PlumvaneState.visible = document.visibilityState !== 'hidden';
    follow();
  });
  document.addEventListener('freeze', function () {
    frozen = true;
    PlumvaneState.frozen = true;
    follow();
  });
  document.addEventListener('resume', function () {
    frozen = false;
    PlumvaneState.frozen = false;
    follow();
  });
  window.addEventListener('plumvane-turned', follow);
  window.addEventListener('pagehide', PlumvaneData.flush);

  window.addEventListener('keydown', function (e) {
    if (e.repeat) return;
    if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      e.preventDefault();
      PlumvaneBack.press('key');
    }
  });
  window.addEventListener('popstate', function (e) {
    if (!PlumvaneBack.trapped || (e.state && e.state.plumvaneBackTrap)) return;
    history.pushState({ plumvaneBackTrap: true }, '');
    PlumvaneBack.press('history');
  });
})();
