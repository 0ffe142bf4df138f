// The game's life in the page: a hidden page pauses the game at once and no game time
// passes until it is shown again; sound starts with the first touch; the internet
// reachability the game reads is the browser's.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { phoneAutoplayPolicy } from '../harness/browser.mjs';
import { framesAfter, openLevel, setVisibility } from '../harness/game.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);

describe('a hidden page', () => {
  test('pauses the game at once, stops its time, and resumes it when shown', async () => {
    const { pt, fingers } = await openLevel(suite);
    const before = pt.trace.at(-1);
    await setVisibility(pt.page, 'hidden');
    // No frame runs while hidden, so the pause cannot wait for one.
    const [paused] = await pt.waitForEvents('pause', { timeout: 2000 });
    assert.equal(paused.paused, true);
    assert.ok(paused.f >= before.f);
    await pt.page.waitForTimeout(2000);
    await setVisibility(pt.page, 'hidden');  // no change: nothing more
    await setVisibility(pt.page, 'visible');
    const [, resumed] = await pt.waitForEvents('pause', { count: 2, timeout: 2000 });
    assert.equal(resumed.paused, false);
    assert.equal(resumed.f, paused.f, 'no frame ran while the page was hidden');

    const from = pt.trace.length;
    await fingers.tap(1, 195, 560);
    const [play] = await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Play' });
    // Two seconds were spent hidden; the game only saw the frames since the return.
    assert.ok(play.t - paused.t < 1.5, `game time went from ${paused.t} to ${play.t} s`);
    assert.equal(pt.events('pause').length, 2);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('a page the browser freezes, or a phone turned on its side', () => {
  // Both take the game off the screen as hiding does: a pause, and a resume on return.
  const cases = [
    {
      // The browser's own freeze (the DevTools protocol's) sends no events to a page on the
      // screen; the events are sent as the browser would.
      name: 'frozen (a background tab) and resumed',
      away: (pt) => pt.page.evaluate(() => document.dispatchEvent(new Event('freeze'))),
      back: (pt) => pt.page.evaluate(() => document.dispatchEvent(new Event('resume'))),
    },
    {
      name: 'turned on its side and upright again',
      away: (pt) => pt.page.setViewportSize({ width: 844, height: 390 }),
      back: (pt) => pt.page.setViewportSize({ width: 390, height: 844 }),
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { pt } = await openLevel(suite);
      const from = pt.trace.length;
      await c.away(pt);
      await new Promise((r) => setTimeout(r, 1000));
      await c.back(pt);
      const [paused, resumed] = await pt.waitForEvents('pause', { from, count: 2, timeout: 5000 });
      assert.equal(paused.paused, true);
      assert.equal(resumed.paused, false);
      assert.equal(resumed.f, paused.f, 'no frame ran while away');
      await framesAfter(pt, 5);
      assert.equal(pt.events('pause').length, 2, 'one pause and one resume');
      assert.deepEqual(pt.errors, []);
      await pt.close();
    });
  }
});

describe('sound', () => {
  test('waits for the first touch, as a phone requires', async () => {
    const { pt, fingers } = await openLevel(suite, { init: phoneAutoplayPolicy });
    const states = () => pt.page.evaluate(() => window.plumvaneWeb.audioStates());
    // A browser warns about every sound tried before a gesture: the sound waits unopened.
    assert.deepEqual(await states(), [], 'the game opened its sound before a touch');
    await fingers.tap(1, 195, 560);
    await pt.page.waitForFunction(() => {
      const s = window.plumvaneWeb.audioStates();
      return s.length === 1 && s[0] === 'running';
    }, null, { timeout: 5000 });
    await framesAfter(pt, 2);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('internet reachability', () => {
  const cases = [
    { name: 'online', onLine: true, type: undefined, expected: 'ReachableViaLocalAreaNetwork' },
    { name: 'offline', onLine: false, type: undefined, expected: 'NotReachable' },
    { name: "on a phone's network", onLine: true, type: 'cellular', expected: 'ReachableViaCarrierDataNetwork' },
    { name: 'on wifi', onLine: true, type: 'wifi', expected: 'ReachableViaLocalAreaNetwork' },
  ];
  for (const c of cases) {
    test(`is the browser's: ${c.name}`, async () => {
      const { pt } = await openLevel(suite, {
        init: ([onLine, type]) => {
          Object.defineProperty(Navigator.prototype, 'onLine', { configurable: true, get: () => onLine });
          Object.defineProperty(Navigator.prototype, 'connection', {
            configurable: true,
            get: () => (type === null ? undefined : { type }),
          });
        },
        initArg: [c.onLine, c.type ?? null],
      });
      const [asked] = await pt.waitForEvents('call', { filter: (l) => l.svc === 'device' && l.fn === 'internetReachability' });
      assert.equal(asked.result, c.expected);
      assert.deepEqual(pt.errors, []);
      await pt.close();
    });
  }
});
