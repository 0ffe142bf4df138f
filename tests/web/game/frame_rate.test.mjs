// Frames per second while the bot plays, on a phone held upright (390 x 844 CSS pixels) at
// 3 and at 1 device pixels per CSS pixel: the gaps between requestAnimationFrame callbacks
// over 10 s of play, printed as diagnostics with the canvas's drawing-buffer size (and whether
// it is multisampled) and the render scale the dynamic resolution settled on.
//
// The bar asserted (15 fps, PLUMVANE_FPS_FLOOR to change it) is far below the figures this
// machine reaches when quiet (app/web/README.md has them), since it is shared by several
// builds and headless Chromium draws in software: under a heavy load the page that drew
// every device pixel made 7 to 16 fps, this one 21 to 55.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { openLevel } from '../harness/game.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);
const SECONDS = Number(process.env.PLUMVANE_FPS_SECONDS || 10);
const FLOOR_FPS = Number(process.env.PLUMVANE_FPS_FLOOR || 15);

// Runs in the page: the requestAnimationFrame gaps over `seconds`, as frames per second.
function measureFrames(seconds) {
  return new Promise((resolve) => {
    const gaps = [];
    let last = null;
    const until = performance.now() + seconds * 1000;
    const step = (now) => {
      if (last !== null) gaps.push(now - last);
      last = now;
      if (now < until) requestAnimationFrame(step);
      else resolve(gaps);
    };
    requestAnimationFrame(step);
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function playAndMeasure(device, t) {
  const { pt } = await openLevel(suite, { query: '&autoplay=1', device });
  // A second of play first: the dynamic resolution settles and the shaders are warm.
  await pt.page.waitForTimeout(1000);
  const gaps = await pt.page.evaluate(measureFrames, SECONDS);
  const canvas = await pt.page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, scale: window.plumvaneWeb.renderScale ?? null,
             smoothed: c.getContext('webgl2').getContextAttributes().antialias };
  });
  const total = gaps.reduce((a, b) => a + b, 0);
  const fps = (gaps.length * 1000) / total;
  const medianFps = 1000 / median(gaps);
  const slow = gaps.filter((g) => g > 25).length;
  t.diagnostic(`${device.viewport.width}x${device.viewport.height} @${device.deviceScaleFactor}x: ${fps.toFixed(1)} fps over ` +
    `${(total / 1000).toFixed(1)} s (${gaps.length} frames, median gap ${median(gaps).toFixed(1)} ms = ${medianFps.toFixed(1)} fps, ` +
    `${slow} gaps over 25 ms); canvas ${canvas.width}x${canvas.height}${canvas.smoothed ? ' multisampled' : ''}, ` +
    `render scale ${canvas.scale}`);
  assert.ok(pt.events('level', (l) => l.state === 'Begin').length >= 1, 'the level was played');
  assert.deepEqual(pt.errors, []);
  await pt.close();
  return fps;
}

describe('the frame rate while playing on a phone', () => {
  test('at 3 device pixels per CSS pixel', async (t) => {
    const fps = await playAndMeasure(PHONE, t);
    assert.ok(fps >= FLOOR_FPS, `${fps.toFixed(1)} fps, the floor is ${FLOOR_FPS}`);
  });
  test('at 1 device pixel per CSS pixel', async (t) => {
    const fps = await playAndMeasure({ ...PHONE, deviceScaleFactor: 1 }, t);
    assert.ok(fps >= FLOOR_FPS, `${fps.toFixed(1)} fps, the floor is ${FLOOR_FPS}`);
  });
});
