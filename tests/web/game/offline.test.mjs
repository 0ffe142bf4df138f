// The game as an installed app: its manifest and icons, one visit that leaves the whole build
// in the service worker's cache so a reload with no network still plays, and a build whose
// cache replaces those of older builds instead of piling up next to them.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';

import { cacheContents, framesAfter, openLevel } from '../harness/game.mjs';
import { decodePng } from '../harness/png.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';
import { Fingers } from '../harness/touch.mjs';

const suite = browserSuite(`${buildWeb}/page`);
const SKY = '#8FC3EE';

// Waits until the service worker has cached the build and controls the page.
async function waitUntilKeptForOffline(pt) {
  await pt.page.waitForFunction(() => window.plumvaneWeb.offline === 'ready' || window.plumvaneWeb.offline === 'failed',
    null, { timeout: 20000 });
  const s = await pt.state();
  assert.equal(s.offline, 'ready', `the service worker was not installed; warnings: ${pt.warnings.join(' | ')}`);
  await pt.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
}

describe('installable', () => {
  test('the manifest names the game, stands upright, full screen, in the sky colour, with drawn icons', async () => {
    const { pt } = await openLevel(suite);
    const href = await pt.page.evaluate(() => document.querySelector('link[rel="manifest"]')?.getAttribute('href'));
    assert.equal(href, 'manifest.webmanifest');
    const manifest = JSON.parse(await readFile(path.join(suite.pageDir, href), 'utf8'));
    assert.equal(manifest.name, 'Plumvane runner');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    assert.equal(manifest.theme_color.toUpperCase(), SKY);
    assert.equal(manifest.background_color.toUpperCase(), SKY);
    assert.equal(await pt.page.evaluate(() => document.querySelector('meta[name="theme-color"]').content.toUpperCase()), SKY);
    const sizes = manifest.icons.map((i) => i.sizes).sort();
    assert.deepEqual(sizes, ['192x192', '512x512']);
    for (const icon of manifest.icons) {
      assert.match(icon.src, /^icon-\d+\.[0-9a-f]{10}\.png$/, 'an icon name with its content hash');
      const png = decodePng(await readFile(path.join(suite.pageDir, icon.src)));
      const side = Number(icon.sizes.split('x')[0]);
      assert.deepEqual([png.width, png.height], [side, side]);
      // The sky at the top, the track and the runner below: a picture, not a flat square.
      const colours = new Set();
      for (let y = 0; y < side; y += side / 16) for (let x = 0; x < side; x += side / 16) colours.add(png.pixel(x, y).join(','));
      assert.ok(colours.size >= 5, `${colours.size} colours in ${icon.src}`);
    }
    await pt.close();
  });
});

describe('offline', () => {
  test('after one visit, a reload with no network plays', async (t) => {
    const { pt } = await openLevel(suite);
    await waitUntilKeptForOffline(pt);
    const cached = await cacheContents(pt.page);
    t.diagnostic(`cached: ${JSON.stringify(cached)}`);
    const names = Object.keys(cached);
    assert.equal(names.length, 1, 'one cache, the staging one is gone');
    const sw = await readFile(path.join(suite.pageDir, 'sw.js'), 'utf8');
    const listed = JSON.parse(/var FILES = (\[.*\]);/.exec(sw)[1]).map((f) => '/' + f.replace(/^\.\//, ''));
    assert.deepEqual(cached[names[0]], [...listed].sort(), 'the cache holds every file of the build');

    await pt.context.setOffline(true);
    const from = pt.trace.length;
    const fromServiceWorker = [];
    // (The program's script then runs from a blob: URL made of its downloaded bytes.)
    pt.page.on('response', (r) => {
      if (/^https?:/.test(r.url())) fromServiceWorker.push([new URL(r.url()).pathname, r.fromServiceWorker()]);
    });
    await pt.page.reload();
    await pt.waitForFirstFrame();
    await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Begin', timeout: 15000 });
    assert.ok(fromServiceWorker.length >= 4, `the reload loaded ${fromServiceWorker.length} files`);
    for (const [file, cachedAnswer] of fromServiceWorker) assert.ok(cachedAnswer, `${file} came from the service worker`);

    const fingers = await Fingers.on(pt);
    await framesAfter(pt, 3);
    await fingers.tap(1, 195, 560);
    const [play] = await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Play' });
    // The level runs on: the trace reaches a second of game time after the start (the player
    // passes triggers, meets gloves, enemies or saws on the way).
    const later = (l) => l.t >= play.t + 1;
    for (const until = Date.now() + 15000; !pt.trace.some(later); await pt.page.waitForTimeout(100)) {
      assert.ok(Date.now() < until, `no trace line a second after the start; last: ${JSON.stringify(pt.trace.at(-1))}`);
    }
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test("the build's cache replaces what an older build left", async () => {
    // An older build's cache, and a staging cache it never cleared, as a visit to it leaves them.
    const { pt } = await openLevel(suite, {
      init: () => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        caches.open('plumvane-000000000000').then((c) => c.put('plumvane.0000000000.wasm', new Response('old')));
        caches.open('plumvane-staging-000000000000').then((c) => c.put('plumvane.0000000000.js', new Response('old')));
      },
    });
    await waitUntilKeptForOffline(pt);
    const sw = await readFile(path.join(suite.pageDir, 'sw.js'), 'utf8');
    const current = /var CACHE = '(plumvane-[0-9a-f]+)';/.exec(sw)[1];
    assert.deepEqual(Object.keys(await cacheContents(pt.page)), [current]);
    await pt.close();
  });
});
