// What the smoke program draws is on the screen where it should be: the WebGL 2 frame
// (ES 3.00 shader) fills the canvas, and a square follows each finger held down.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { decodePng, near } from '../harness/png.mjs';
import { smokePageDir } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';
import { Fingers } from '../harness/touch.mjs';

const suite = browserSuite(smokePageDir);
const TEAL = [26, 115, 128];
const AMBER = [255, 179, 26];
const WHITE = [255, 255, 255];

describe('the smoke frame', () => {
  test('is drawn in device pixels, with a square under each finger that is down', async () => {
    const pt = await openPage(suite.browser, suite.url, { device: PHONE });
    await pt.waitForFirstFrame();
    const fingers = await Fingers.on(pt);
    await fingers.down(1, 100, 650);
    await fingers.down(2, 290, 650);
    await pt.page.waitForTimeout(200);
    let shot = decodePng(await pt.page.screenshot());
    assert.deepEqual([shot.width, shot.height], [1170, 2532], 'the screenshot is in device pixels');
    const cases = [
      { what: 'a corner', at: [10, 10], colour: TEAL },
      { what: 'the triangle in the middle', at: [585, 1266], colour: AMBER },
      { what: 'under the first finger', at: [300, 1950], colour: WHITE },
      { what: 'under the second finger', at: [870, 1950], colour: WHITE },
      { what: 'between the fingers', at: [585, 1950], colour: TEAL },
    ];
    for (const c of cases) {
      const p = shot.pixel(...c.at);
      assert.ok(near(p, c.colour), `${c.what} (${c.at}) is ${p}, expected about ${c.colour}`);
    }

    await fingers.up(1);
    await pt.page.waitForTimeout(200);
    shot = decodePng(await pt.page.screenshot());
    assert.ok(near(shot.pixel(300, 1950), TEAL), 'the square goes with the finger');
    assert.ok(near(shot.pixel(870, 1950), WHITE), 'the other finger is still down');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});
