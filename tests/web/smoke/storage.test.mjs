// The data folder survives a reload: what the program writes to /data is in IndexedDB
// after the sync that follows the write, and the next visit's main() already sees it.
// Without IndexedDB the page still plays, says so, and keeps the folder in memory.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { smokePageDir } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';
import { Fingers } from '../harness/touch.mjs';

const suite = browserSuite(smokePageDir);

async function settled(pt) {
  await pt.page.waitForFunction(() => window.plumvaneWeb.syncs > 0 && !window.plumvaneWeb.syncPending, null, { timeout: 5000 });
}

describe('the data folder', () => {
  test('keeps what the program wrote across reloads', async () => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1', { device: PHONE });
    await pt.waitForFirstFrame();
    const [start] = pt.events('smoke_start');
    assert.equal(start.counter, 0, 'a new browser profile starts with an empty folder');
    assert.equal(start.persistent, 1);
    assert.equal(start.content, 'packed content reached the program');

    const fingers = await Fingers.on(pt);
    await fingers.tap(1, 100, 100);
    const [press] = await pt.waitForEvents('smoke_press');
    assert.deepEqual([press.counter, press.saved], [1, 1]);
    await settled(pt);

    for (const expected of [1, 3]) {
      const from = pt.trace.length;
      await pt.page.reload();
      await pt.waitForFirstFrame();
      const [again] = await pt.waitForEvents('smoke_start', { from });
      assert.equal(again.counter, expected, 'main() starts with the folder as it was written');
      if (expected === 1) {
        // Two writes in quick succession: both land, in order.
        const f = await Fingers.on(pt);
        await f.tap(2, 100, 100);
        await f.tap(3, 100, 100);
        const presses = await pt.waitForEvents('smoke_press', { from, count: 2 });
        assert.deepEqual(presses.map((l) => l.counter), [2, 3]);
        await settled(pt);
      }
    }
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('without IndexedDB the page still plays, and says its saves will not last', async () => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1', {
      device: PHONE,
      init: () => {
        IDBFactory.prototype.open = function () { throw new DOMException('blocked for the test', 'SecurityError'); };
      },
    });
    await pt.waitForFirstFrame();
    const [start] = pt.events('smoke_start');
    assert.equal(start.persistent, 0);
    const fingers = await Fingers.on(pt);
    await fingers.tap(1, 100, 100);
    const [press] = await pt.waitForEvents('smoke_press');
    assert.deepEqual([press.counter, press.saved], [1, 1], 'the folder still works for this visit');
    await pt.page.waitForTimeout(200);
    const s = await pt.state();
    assert.equal(s.dataPersistent, false);
    assert.deepEqual([s.syncs, s.syncErrors], [0, 0], 'no write to IndexedDB is even tried');
    assert.ok(pt.warnings.some((w) => /saves and settings will not survive a reload/.test(w)), pt.warnings.join(' | '));
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('a folder that could not be loaded is never written over the stored one', async () => {
    // With ?failload=1 the first IndexedDB open of the visit fails and later ones work:
    // the visit starts with an empty folder while the stored one is intact.
    const context = await suite.browser.newContext(PHONE);
    const page = await context.newPage();
    await page.addInitScript(() => {
      if (!location.search.includes('failload=1')) return;
      const open = IDBFactory.prototype.open;
      let failed = false;
      IDBFactory.prototype.open = function (...args) {
        if (!failed) {
          failed = true;
          throw new DOMException('failed once for the test', 'UnknownError');
        }
        return open.apply(this, args);
      };
    });
    const { PageUnderTest } = await import('../harness/page.mjs');
    const pt = new PageUnderTest(context, page);
    const visit = async (query) => {
      const from = pt.trace.length;
      await page.goto(suite.url + '?trace=1' + query);
      await pt.waitForFirstFrame();
      return { from, start: (await pt.waitForEvents('smoke_start', { from }))[0] };
    };
    const fingers = await Fingers.on(pt);

    let v = await visit('');
    await fingers.tap(1, 100, 100);
    await fingers.tap(2, 100, 100);
    await pt.waitForEvents('smoke_press', { from: v.from, count: 2 });
    await settled(pt);

    v = await visit('&failload=1');
    assert.equal(v.start.persistent, 0);
    assert.equal(v.start.counter, 0);
    const f2 = await Fingers.on(pt);
    await f2.tap(3, 100, 100);
    await pt.waitForEvents('smoke_press', { from: v.from });
    // A sync would start at once and take a few milliseconds; give it ample time.
    await page.waitForTimeout(1000);
    const s = await pt.state();
    assert.deepEqual([s.syncs, s.syncErrors, s.syncPending], [0, 0, false], 'nothing is written back');

    v = await visit('');
    assert.equal(v.start.persistent, 1);
    assert.equal(v.start.counter, 2, 'the stored folder kept its last good content');
    await context.close();
  });
});
