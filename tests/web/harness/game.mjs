// What the game's browser tests share: opening the game's page with its trace on, waiting for
// the level, reading the data folder straight from IndexedDB (what a reload will find, not
// what the program holds in memory), and faking the page's visibility.
import { PHONE } from './browser.mjs';
import { openPage } from './page.mjs';
import { Fingers } from './touch.mjs';

// Opens the game with ?trace=1 (plus `query`) and waits until the level has been laid out
// ({"ev":"level","state":"Begin"}) and a few frames have been drawn after it.
export async function openLevel(suite, { query = '', device = PHONE, init, initArg } = {}) {
  const pt = await openPage(suite.browser, suite.url + '?trace=1' + query, { device, init, initArg });
  await pt.waitForFirstFrame();
  await pt.waitForEvents('level', { filter: (l) => l.state === 'Begin', timeout: 15000 });
  await framesAfter(pt, 3);
  return { pt, fingers: await Fingers.on(pt) };
}

// Waits until `count` more browser frames have been painted.
export function framesAfter(pt, count) {
  return pt.page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

// The files of the data folder as IndexedDB holds them: { path: { dir, bytes } }, bytes as
// base64 (the save file is binary-safe text, but compare it as bytes).
export function storedDataFolder(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve({});
        return;
      }
      const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const out = {};
      const cursor = store.openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          resolve(out);
          return;
        }
        const v = c.value;
        const isDir = (v.mode & 0o170000) === 0o040000;
        let bytes = null;
        if (!isDir && v.contents) {
          let s = '';
          for (const b of new Uint8Array(v.contents)) s += String.fromCharCode(b);
          bytes = btoa(s);
        }
        out[c.key] = { dir: isDir, bytes };
        c.continue();
      };
    };
  }));
}

// Waits until IndexedDB holds the file, and returns the data folder.
export async function waitForStoredFile(pt, path, timeout = 15000) {
  const until = Date.now() + timeout;
  for (;;) {
    const folder = await storedDataFolder(pt.page);
    if (folder[path] && !folder[path].dir) return folder;
    if (Date.now() > until) {
      throw new Error(`IndexedDB never held ${path}; it holds: ${Object.keys(folder).join(', ') || 'nothing'}`);
    }
    await pt.page.waitForTimeout(200);
  }
}

// Makes the page look hidden or shown, as switching tabs or apps does.
export function setVisibility(page, state) {
  return page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

// Run in the page before its scripts (openPage's init): stamps the page's clock on the first
// trace line of each kind, so a test can tell when something happened in page time (the
// clock starts with the navigation, as firstFrameMs does).
export function stampTraceLines() {
  window.plumvaneStamps = {};
  const log = console.log.bind(console);
  console.log = (...args) => {
    const text = String(args[0]);
    const m = /^\{"f":\d+,"t":[^,]+,"ev":"([^"]+)"/.exec(text);
    if (m) {
      const key = m[1] === 'level' ? 'level:' + (/"state":"([^"]+)"/.exec(text) || [])[1] : m[1];
      if (!(key in window.plumvaneStamps)) {
        const at = performance.now();
        // The line comes from inside a frame, possibly after that frame's drawing step (a scene
        // that finished loading): what it made is drawn by the next frame, done by the second
        // paint from here at the latest.
        window.plumvaneStamps[key] = { at, drawn: null };
        requestAnimationFrame(() => requestAnimationFrame(() => { window.plumvaneStamps[key].drawn = performance.now(); }));
      }
    }
    log(...args);
  };
}

// What the page's origin holds in its caches: { cache name: [paths, sorted] }.
export function cacheContents(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    }
    return out;
  });
}
