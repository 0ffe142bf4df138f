// The game in a phone's browser: the level is drawn, a touch starts it, a drag steers the
// player, the back key reaches the scene manager, and nothing goes wrong on the console.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { DESKTOP } from '../harness/browser.mjs';
import { openLevel, framesAfter } from '../harness/game.mjs';
import { decodePng, near } from '../harness/png.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);
const PAGE_BACKGROUND = [0x12, 0x0e, 0x20];

// The phone is 390 x 844 CSS pixels: the middle of the screen, a little below the centre.
const PRESS = { x: 195, y: 560 };

describe('the level in a phone browser', () => {
  test('is drawn over the whole screen, in many colours', async (t) => {
    const { pt } = await openLevel(suite);
    await framesAfter(pt, 5);
    const shot = decodePng(await pt.page.screenshot());
    const counts = new Map();
    let notBackground = 0, samples = 0;
    for (let y = 5; y < shot.height; y += Math.floor(shot.height / 48)) {
      for (let x = 5; x < shot.width; x += Math.floor(shot.width / 24)) {
        const p = shot.pixel(x, y);
        ++samples;
        if (!near(p, PAGE_BACKGROUND, 6)) ++notBackground;
        const key = p.map((v) => v >> 4).join(',');
        counts.set(key, (counts.get(key) || 0) + 1);
      }
    }
    const largest = Math.max(...counts.values());
    t.diagnostic(`${counts.size} colours in ${samples} samples; the most common covers ${largest}`);
    assert.ok(notBackground > samples * 0.95, 'the game covers the screen, not the page background');
    // A level shows sky, track, characters, labels: far more than a splash or a clear colour.
    assert.ok(counts.size >= 6, `${counts.size} distinct colours`);
    assert.ok(largest < samples * 0.8, 'no single colour takes most of the screen');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('waits for the first touch, which starts the level', async () => {
    const { pt, fingers } = await openLevel(suite);
    await framesAfter(pt, 10);
    assert.deepEqual(pt.events('level').map((l) => l.state), ['Begin'], 'nothing starts by itself');
    const from = pt.trace.length;
    await fingers.tap(1, PRESS.x, PRESS.y);
    const [play] = await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Play' });
    assert.ok(play.f > 0);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('a drag to either side steers the player that way', async () => {
    const { pt, fingers } = await openLevel(suite);
    await fingers.down(1, PRESS.x, PRESS.y);
    await pt.waitForEvents('level', { filter: (l) => l.state === 'Play' });
    const steered = (from) => pt.trace.slice(from).filter((l) => l.ev === 'steer');
    // 60 CSS pixels are 180 device pixels: 1.8 units at 100 pixels a unit, inside the clamp.
    let from = pt.trace.length;
    await fingers.drag(1, PRESS.x + 60, PRESS.y, 6);
    await pt.waitForEvents('steer', { from, filter: (l) => l.x > 1.5 });
    const right = steered(from).at(-1).x;
    from = pt.trace.length;
    await fingers.drag(1, PRESS.x - 60, PRESS.y, 12);
    await pt.waitForEvents('steer', { from, filter: (l) => l.x < -1.5 });
    const left = steered(from).at(-1).x;
    assert.ok(right > 1.5 && right <= 3.0001, `right: x ${right}`);
    assert.ok(left < -1.5 && left >= -3.0001, `left: x ${left}`);
    await fingers.up(1);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('the level in a desktop window', () => {
  test('the mouse is the pointer: a click starts the level and a drag steers', async () => {
    const { pt } = await openLevel(suite, { device: DESKTOP });
    const mouse = pt.page.mouse;
    // The window is 1280 x 720 with the portrait canvas in its middle, one pixel per CSS pixel.
    await mouse.click(640, 500);
    await pt.waitForEvents('level', { filter: (l) => l.state === 'Play' });
    await mouse.move(640, 500);
    await mouse.down();
    const from = pt.trace.length;
    await mouse.move(840, 500, { steps: 8 });
    await pt.waitForEvents('steer', { from, filter: (l) => l.x > 1.5 });
    await mouse.up();
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('the bot plays the level through to its outcome with the page\'s own frame times', async (t) => {
    const { pt } = await openLevel(suite, { device: DESKTOP, query: '&autoplay=1' });
    const over = (l) => (l.ev === 'level' && l.state === 'Complete') ||
                        (l.ev === 'state' && /\/Player$/.test(l.obj) && l.state === 'DieState');
    await pt.waitForEvents('level', { filter: (l) => l.state === 'Play', timeout: 15000 });
    const deadline = Date.now() + 120000;
    while (!pt.trace.some(over)) {
      assert.ok(Date.now() < deadline, 'the level ends within two minutes');
      await pt.page.waitForTimeout(500);
    }
    const end = pt.trace.find(over);
    t.diagnostic(`the level ended at frame ${end.f}, ${end.t} s of game time: ${end.ev} ${end.state}`);
    const hp = pt.events('hp', (l) => /\/Player$/.test(l.obj));
    assert.ok(hp.length > 0, 'the player met something on the way');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('the back key', () => {
  test('reaches the scene manager once per press, from Escape and from the phone', async () => {
    const { pt, fingers } = await openLevel(suite);
    let from = pt.trace.length;
    await pt.page.keyboard.down('Escape');
    await framesAfter(pt, 4);  // held: no repeats
    await pt.page.keyboard.up('Escape');
    await pt.waitForEvents('back', { from });
    await framesAfter(pt, 4);
    assert.equal(pt.events('back').length, 1, 'one press, one back key');

    // The phone's back button is a step back in the page's history, trapped after a touch.
    await fingers.tap(1, PRESS.x, PRESS.y);
    await framesAfter(pt, 2);
    from = pt.trace.length;
    await pt.page.evaluate(() => history.back());
    await pt.waitForEvents('back', { from });
    await framesAfter(pt, 4);
    assert.equal(pt.events('back').length, 2);
    assert.equal(new URL(pt.page.url()).pathname, '/', 'the page stays');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});
