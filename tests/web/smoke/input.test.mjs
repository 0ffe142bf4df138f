// Input reaches the program as the game needs it: touches with one id per finger and
// their phases, several at once, in drawing-buffer pixels from the bottom-left; the mouse
// as the primary pointer on a desktop; Escape and the phone's back button as the back key.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { DESKTOP, PHONE } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { smokePageDir } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';
import { Fingers } from '../harness/touch.mjs';

const suite = browserSuite(smokePageDir);

async function phonePage() {
  const pt = await openPage(suite.browser, suite.url + '?trace=1', { device: PHONE });
  await pt.waitForFirstFrame();
  return { pt, fingers: await Fingers.on(pt) };
}

const touches = (pt, from = 0) => pt.trace.slice(from).filter((l) => l.ev === 'smoke_touch');

describe('touches on a phone', () => {
  test('a tap arrives as began and ended of one finger, at the device pixel under it', async () => {
    const { pt, fingers } = await phonePage();
    // The phone is 390 x 844 CSS pixels at 3 device pixels each; y counts from the bottom.
    const cases = [
      { css: [100, 200], px: [300, 2532 - 600] },
      { css: [0, 0], px: [0, 2532] },
      { css: [389, 843], px: [1167, 3] },
      { css: [195, 422], px: [585, 1266] },
    ];
    for (const [i, c] of cases.entries()) {
      const from = pt.trace.length;
      await fingers.tap(10 + i, ...c.css);
      const got = await pt.waitForEvents('smoke_touch', { from, count: 2 });
      assert.deepEqual(got.map((l) => l.phase), ['began', 'ended'], `tap at ${c.css}`);
      assert.equal(got[0].id, got[1].id);
      for (const l of got) {
        assert.ok(Math.abs(l.x - c.px[0]) <= 1.5 && Math.abs(l.y - c.px[1]) <= 1.5,
                  `tap at CSS ${c.css} reached (${l.x}, ${l.y}), expected ${c.px}`);
      }
    }
    assert.deepEqual(pt.events('smoke_mouse'), [], 'a touch does not also arrive as a mouse press');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('two fingers at once keep their own ids; lifting one leaves the other down', async () => {
    const { pt, fingers } = await phonePage();
    await fingers.down(1, 100, 300);
    await fingers.down(2, 300, 300);
    await fingers.move(1, 120, 300);
    await fingers.up(1);
    await fingers.move(2, 280, 320);
    await fingers.up(2);
    const got = await pt.waitForEvents('smoke_touch', { count: 6 });
    const [a, b] = [got[0].id, got[1].id];
    assert.notEqual(a, b);
    assert.deepEqual(got.map((l) => [l.id, l.phase]),
                     [[a, 'began'], [b, 'began'], [a, 'moved'], [a, 'ended'], [b, 'moved'], [b, 'ended']]);
    assert.deepEqual([got[4].x, got[4].y], [840, 2532 - 960]);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('a drag arrives as moves that follow the finger', async () => {
    const { pt, fingers } = await phonePage();
    await fingers.down(1, 60, 600);
    await fingers.drag(1, 330, 600, 9);
    await fingers.up(1);
    const got = await pt.waitForEvents('smoke_touch', { count: 11 });
    const moves = got.filter((l) => l.phase === 'moved');
    assert.equal(moves.length, 9);
    for (let i = 1; i < moves.length; ++i) assert.ok(moves[i].x > moves[i - 1].x, 'x grows along the drag');
    assert.equal(moves.at(-1).x, 990);
    assert.ok(moves.every((l) => l.y === 2532 - 1800 && l.id === got[0].id));
    assert.equal(got.at(-1).phase, 'ended');
    await pt.close();
  });

  test('fingers the browser takes away arrive as canceled', async () => {
    const { pt, fingers } = await phonePage();
    await fingers.down(1, 100, 100);
    await fingers.down(2, 200, 200);
    await fingers.cancel();
    const got = await pt.waitForEvents('smoke_touch', { count: 4 });
    const began = got.filter((l) => l.phase === 'began').map((l) => l.id).sort();
    const canceled = got.filter((l) => l.phase === 'canceled').map((l) => l.id).sort();
    assert.deepEqual(canceled, began);
    assert.equal(canceled.length, 2);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('the mouse on a desktop', () => {
  test('is the primary pointer, and a release outside the canvas still ends the press', async () => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1', { device: DESKTOP });
    await pt.waitForFirstFrame();
    const box = await pt.page.locator('#canvas').boundingBox();
    await pt.page.mouse.move(box.x + 100, box.y + 100);
    await pt.page.mouse.down();
    await pt.page.mouse.move(box.x + 150, box.y + 100);
    await pt.page.mouse.move(5, 100);  // off the canvas, beside the portrait column
    await pt.page.mouse.up();
    await pt.waitForEvents('smoke_mouse', { filter: (l) => l.phase === 'ended' });
    const got = pt.events('smoke_mouse');
    const phases = got.map((l) => l.phase);
    assert.equal(phases[0], 'moved');
    assert.ok(phases.includes('began') && phases.at(-1) === 'ended');
    assert.ok(got.every((l) => l.id === -1));
    const began = got.find((l) => l.phase === 'began');
    assert.deepEqual([began.x, began.y], [100, box.height - 100]);
    assert.equal(pt.events('smoke_press').length, 1, 'one press for one click');
    assert.deepEqual(pt.events('smoke_touch'), []);
    await pt.close();
  });
});

describe('the back key', () => {
  test('Escape reaches the program once per press', async () => {
    const { pt } = await phonePage();
    await pt.page.keyboard.press('Escape');
    await pt.page.keyboard.down('Escape');
    await pt.page.keyboard.down('Escape');  // held: the repeat is not a second press
    await pt.page.keyboard.up('Escape');
    await pt.waitForEvents('smoke_back', { count: 2 });
    await pt.page.waitForTimeout(200);
    assert.equal(pt.events('smoke_back').length, 2);
    assert.equal((await pt.state()).lastBackSource, 'key');
    await pt.close();
  });

  test("the phone's back button reaches the program and keeps the page", async () => {
    const { pt, fingers } = await phonePage();
    const url = pt.page.url();
    await fingers.tap(1, 100, 100);  // browsers only trap the back button after a gesture
    await pt.waitForEvents('smoke_press');
    for (let i = 1; i <= 2; ++i) {
      await pt.page.goBack();
      await pt.waitForEvents('smoke_back', { count: i });
      assert.equal(pt.page.url(), url);
    }
    const s = await pt.state();
    assert.equal(s.lastBackSource, 'history');
    assert.equal(s.phase, 'running');
    assert.equal(pt.events('smoke_start').length, 1, 'the page was not loaded again');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});
