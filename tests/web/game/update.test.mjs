// A returning player after a new build is published: the next visit (or the open game, at its
// next safe moment) installs the new build's worker, whose cache holds the new build only, so
// with the server gone the game still starts, as the new build, from the player's own save.
//
// Two builds are made here from the page's own link outputs with the same page-maker the build
// runs (finish_page.cmake): build A as linked, build B with one byte more in its script.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { appendFile, cp, mkdir, mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, PHONE } from '../harness/browser.mjs';
import { cacheContents, framesAfter, setVisibility, storedDataFolder, waitForStoredFile } from '../harness/game.mjs';
import { openPage } from '../harness/page.mjs';
import { buildWeb, repoRoot } from '../harness/server.mjs';
import { Fingers } from '../harness/touch.mjs';
import { startServer } from '../../../scripts/web-serve.mjs';

const LINK_DIR = path.join(buildWeb, 'app', 'web', 'plumvane_web-link');
const APP_WEB = path.join(repoRoot, 'app', 'web');
const SAVE = '/data/save.dat';

let work, browser, builds;

function finishPage(link, page) {
  const define = {
    PAGE_DIR: page, LINK_DIR: link, NAME: 'plumvane', TITLE: 'Plumvane runner', DESCRIPTION: 'Plumvane runner',
    HAS_DATA: 'ON', SHELL: `${APP_WEB}/shell.html`, LOADER: `${APP_WEB}/loader.js`,
    SW_TEMPLATE: `${APP_WEB}/service_worker.js`, ICONS_SCRIPT: `${APP_WEB}/make_icons.mjs`, NODE: process.execPath,
  };
  execFileSync('cmake', [...Object.entries(define).map(([k, v]) => `-D${k}=${v}`), '-P', `${APP_WEB}/finish_page.cmake`],
    { stdio: ['ignore', 'ignore', 'pipe'] });
}

async function makeBuild(name, mark) {
  const link = path.join(work, `${name}-link`);
  const page = path.join(work, name);
  await cp(LINK_DIR, link, { recursive: true });
  if (mark) await appendFile(path.join(link, 'plumvane.js'), `\n// ${mark}\n`);
  await mkdir(page);
  finishPage(link, page);
  const sw = await readFile(path.join(page, 'sw.js'), 'utf8');
  const files = JSON.parse(/var FILES = (\[.*\]);/.exec(sw)[1]).map((f) => '/' + f.replace(/^\.\//, ''));
  const html = await readFile(path.join(page, 'index.html'), 'utf8');
  const script = /"url": "(plumvane\.[0-9a-f]{10}\.js)"/.exec(html)[1];
  return { page, files: files.sort(), script, build: /var BUILD = '([0-9a-f]+)';/.exec(sw)[1],
           cache: /var CACHE = '(plumvane-[0-9a-f]+)';/.exec(sw)[1] };
}

// One folder served at one address; what it holds is swapped from build to build.
async function publish(served, build) {
  for (const f of await readdir(served)) await rm(path.join(served, f), { recursive: true });
  await cp(build.page, served, { recursive: true });
}

before(async () => {
  if (!existsSync(path.join(LINK_DIR, 'plumvane.js'))) throw new Error(`${LINK_DIR} has no link outputs: build the page (scripts/web-build.sh)`);
  work = await mkdtemp(path.join(tmpdir(), 'plumvane-update-'));
  builds = { a: await makeBuild('a', null), b: await makeBuild('b', 'build B') };
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (work) await rm(work, { recursive: true, force: true });
});

// The build the controlling worker keeps, as it answers itself.
function workerBuild(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const worker = navigator.serviceWorker.controller;
    if (!worker) return resolve(null);
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data.build);
    worker.postMessage({ ask: 'build' }, [channel.port2]);
  }));
}

// Waits until the worker of `build` has taken over: its activation leaves its cache alone.
// (Asked only once it has: a page that keeps messaging the old worker would hold it busy.)
// Chromium looks for a new worker script about a minute after its last look at the earliest
// (seen here: a check asked for sooner is answered then), hence the long wait.
async function waitForWorkerOf(pt, build, cache, timeout = 90000) {
  for (const until = Date.now() + timeout; ; await pt.page.waitForTimeout(200)) {
    const names = await pt.page.evaluate(() => caches.keys());
    if (names.length === 1 && names[0] === cache) break;
    if (Date.now() < until) continue;
    const s = await pt.state();
    assert.fail(`the caches are ${names}, not only ${cache}; the page is of ${await pageBuild(pt.page)}, offline ${s.offline}, ` +
                `${s.updates} checks (${s.updateError || 'no error'}); warnings: ${pt.warnings.join(' | ')}`);
  }
  await pt.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  assert.equal(await workerBuild(pt.page), build);
}

const pageBuild = (page) => page.evaluate(() => JSON.parse(document.getElementById('plumvane-files').textContent).v);

async function startLevel(pt, from = 0) {
  await pt.waitForFirstFrame();
  await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Begin', timeout: 15000 });
  await framesAfter(pt, 3);
}

// With the server stopped: the page starts from the worker's cache, as build B, and plays
// from the save the player had.
async function playOfflineAsB(pt, save) {
  const from = pt.trace.length;
  await pt.page.reload();
  await startLevel(pt, from);
  assert.equal(await pageBuild(pt.page), builds.b.build, 'the page that started is the new build');
  await framesAfter(pt, 30);
  await pt.page.waitForFunction(() => !window.plumvaneWeb.syncPending);
  assert.equal((await storedDataFolder(pt.page))[SAVE]?.bytes, save, 'the save file is the one the player had');
  const fingers = await Fingers.on(pt);
  await fingers.tap(1, 195, 560);
  await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Play' });
  // Only the browser's own lines about the stopped server's addresses may appear.
  assert.deepEqual(pt.errors.filter((e) => !/^Failed to load resource/.test(e)), []);
}

describe('the same link made into a page twice', () => {
  test('gives the same file names and bytes', async () => {
    const again = await makeBuild('a-again', null);
    const names = (await readdir(builds.a.page)).sort();
    assert.deepEqual((await readdir(again.page)).sort(), names);
    for (const name of names) {
      const [one, two] = await Promise.all([readFile(path.join(builds.a.page, name)), readFile(path.join(again.page, name))]);
      assert.ok(one.equals(two), `${name} differs`);
    }
    // The link writes a random package id into the script, which would make every link a new
    // script; the page carries one made of the content package's hash instead.
    const script = await readFile(path.join(builds.a.page, builds.a.script), 'utf8');
    const id = /"package_uuid":"([0-9a-f-]+)"/.exec(script)[1].replaceAll('-', '');
    const data = (await readdir(builds.a.page)).find((n) => /^plumvane\.[0-9a-f]{10}\.data$/.test(n));
    const sum = createHash('sha256').update(await readFile(path.join(builds.a.page, data))).digest('hex');
    assert.equal(id, sum.slice(0, 32));
  });
});

// A player who visited build A, with its worker, its cache and a save: `then` goes on from
// there with the page open, the server and the folder it serves.
async function afterVisitingA(then) {
  const served = await mkdtemp(path.join(work, 'served-'));
  await publish(served, builds.a);
  const server = await startServer({ root: served, port: 0 });
  const pt = await openPage(browser, server.url + '?trace=1', { device: PHONE });
  try {
    await startLevel(pt);
    await pt.page.waitForFunction(() => window.plumvaneWeb.offline === 'ready', null, { timeout: 20000 });
    await waitForWorkerOf(pt, builds.a.build, builds.a.cache);
    await waitForStoredFile(pt, SAVE);
    await then(pt, server, served);
  } finally {
    await pt.close();
    await server.close();
  }
}

describe('after a new build is published', () => {
  test('the next visit installs it, and with the server stopped it plays, the save kept', async () => {
    await afterVisitingA(async (pt, server, served) => {
      const save = (await storedDataFolder(pt.page))[SAVE].bytes;
      await publish(served, builds.b);
      const from = pt.trace.length;
      await pt.page.reload();
      await startLevel(pt, from);
      assert.equal(await pageBuild(pt.page), builds.b.build, 'online, the page comes from the server');
      await pt.page.waitForFunction(() => window.plumvaneWeb.offline === 'ready', null, { timeout: 90000 });
      await waitForWorkerOf(pt, builds.b.build, builds.b.cache);

      await server.close();
      await playOfflineAsB(pt, save);
    });
  });

  test('the open game installs it at its next return to the screen; only the new build stays cached', async () => {
    await afterVisitingA(async (pt, server, served) => {
      await publish(served, builds.b);
      // The player switches away and back: the page looks for a newer build.
      await setVisibility(pt.page, 'hidden');
      await setVisibility(pt.page, 'visible');
      await waitForWorkerOf(pt, builds.b.build, builds.b.cache);
      // The open game is still build A, and goes on.
      assert.equal(await pageBuild(pt.page), builds.a.build);
      const before = pt.trace.length;
      await framesAfter(pt, 10);
      const fingers = await Fingers.on(pt);
      await fingers.tap(1, 195, 560);
      await pt.waitForEvents('level', { from: before, filter: (l) => l.state === 'Play' });

      const cached = await cacheContents(pt.page);
      assert.deepEqual(Object.keys(cached), [builds.b.cache], 'one cache: the new build\'s');
      assert.deepEqual(cached[builds.b.cache], builds.b.files, 'it holds every file of the new build');
      assert.ok(!cached[builds.b.cache].includes('/' + builds.a.script), `${builds.a.script} of the old build is gone`);
      const page = await pt.page.evaluate(async (name) => (await (await caches.open(name)).match('./')).text(), builds.b.cache);
      assert.ok(page.includes(`"v": "${builds.b.build}"`), 'the cached page is the new build\'s');

      await pt.page.waitForFunction(() => !window.plumvaneWeb.syncPending);
      const save = (await storedDataFolder(pt.page))[SAVE].bytes;
      await server.close();
      await playOfflineAsB(pt, save);
    });
  });
});
