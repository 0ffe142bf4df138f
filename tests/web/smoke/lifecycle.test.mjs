// The page's life around the program: audio waits for the first touch, a hidden page
// pauses (program and audio) and resumes on return, haptics go to navigator.vibrate and
// reachability comes from navigator.onLine.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE, phoneAutoplayPolicy } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { smokePageDir } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';
import { Fingers } from '../harness/touch.mjs';

const suite = browserSuite(smokePageDir);

// Makes the page look hidden or shown, as switching tabs or apps does.
function setVisibility(page, state) {
  return page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

const audioStates = (pt) => pt.page.evaluate(() => window.plumvaneWeb.audioStates());

async function waitForAudio(pt, state) {
  await pt.page.waitForFunction((s) => {
    const states = window.plumvaneWeb.audioStates();
    return states.length > 0 && states.every((x) => x === s);
  }, state, { timeout: 5000 });
}

describe('audio', () => {
  test('starts on the first touch, stops while the page is hidden and comes back with it', async () => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1', { device: PHONE, init: phoneAutoplayPolicy });
    await pt.waitForFirstFrame();
    assert.deepEqual(await audioStates(pt), ['suspended'], 'no sound before the user touches the page');
    assert.equal((await pt.state()).audioUnlocked, false);

    const fingers = await Fingers.on(pt);
    await fingers.tap(1, 200, 400);
    await waitForAudio(pt, 'running');
    assert.equal((await pt.state()).audioUnlocked, true);
    const [press] = await pt.waitForEvents('smoke_press');
    assert.equal(press.sound, 1);

    await setVisibility(pt.page, 'hidden');
    await waitForAudio(pt, 'suspended');
    await setVisibility(pt.page, 'visible');
    await waitForAudio(pt, 'running');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('page visibility', () => {
  test('pauses the program when hidden and resumes it when shown, once each', async () => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1', { device: PHONE });
    await pt.waitForFirstFrame();
    await setVisibility(pt.page, 'hidden');
    await setVisibility(pt.page, 'hidden');  // no change: no second call
    await pt.waitForEvents('smoke_visibility');
    await setVisibility(pt.page, 'visible');
    const got = await pt.waitForEvents('smoke_visibility', { count: 2 });
    await pt.page.waitForTimeout(200);
    assert.deepEqual(pt.events('smoke_visibility').map((l) => l.visible), [0, 1]);
    assert.ok(got[1].f >= got[0].f);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('haptics and reachability', () => {
  test('a press vibrates through navigator.vibrate and reads navigator.onLine', async () => {
    const context = await suite.browser.newContext(PHONE);
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.vibrations = [];
      Object.defineProperty(Navigator.prototype, 'vibrate', {
        configurable: true,
        value: function (pattern) { window.vibrations.push(pattern); return true; },
      });
    });
    const { PageUnderTest } = await import('../harness/page.mjs');
    const pt = new PageUnderTest(context, page);
    await page.goto(suite.url + '?trace=1');
    await pt.waitForFirstFrame();
    const fingers = await Fingers.on(pt);

    await fingers.tap(1, 100, 100);
    const [online] = await pt.waitForEvents('smoke_press');
    assert.equal(online.vibrated, 1);
    assert.equal(online.online, 1);
    assert.deepEqual(await page.evaluate(() => window.vibrations), [30]);

    await context.setOffline(true);
    await fingers.tap(2, 100, 100);
    const [, offline] = await pt.waitForEvents('smoke_press', { count: 2 });
    assert.equal(offline.online, 0);
    await context.setOffline(false);
    await fingers.tap(3, 100, 100);
    const presses = await pt.waitForEvents('smoke_press', { count: 3 });
    assert.equal(presses[2].online, 1);
    assert.deepEqual(pt.errors, []);
    await context.close();
  });

  test('a browser without vibration says no, quietly', async () => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1', {
      device: PHONE,
      init: () => { delete Navigator.prototype.vibrate; },
    });
    await pt.waitForFirstFrame();
    const fingers = await Fingers.on(pt);
    await fingers.tap(1, 100, 100);
    const [press] = await pt.waitForEvents('smoke_press');
    assert.equal(press.vibrated, 0);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});
