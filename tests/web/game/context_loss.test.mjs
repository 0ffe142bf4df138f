// A lost WebGL context (a phone reclaiming GPU memory from a page in the background) and its
// restore: the page draws again, and the level goes on where it was, with the same number.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { openLevel, framesAfter } from '../harness/game.mjs';
import { decodePng } from '../harness/png.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);

// Runs in the page: loses the canvas's context through WEBGL_lose_context, waits for the
// browser's event, and hands back the extension so the test can restore it.
function loseContext() {
  const gl = document.getElementById('canvas').getContext('webgl2');
  const ext = gl.getExtension('WEBGL_lose_context');
  window.plumvaneTestLose = ext;
  return new Promise((resolve) => {
    gl.canvas.addEventListener('webglcontextlost', () => resolve(gl.isContextLost()), { once: true });
    ext.loseContext();
  });
}

function restoreContext() {
  const gl = document.getElementById('canvas').getContext('webgl2');
  return new Promise((resolve) => {
    gl.canvas.addEventListener('webglcontextrestored', () => resolve(!gl.isContextLost()), { once: true });
    window.plumvaneTestLose.restoreContext();
  });
}

// The share of a grid of samples where two pictures agree (within a few steps of 255).
function sameShare(a, b) {
  let same = 0, samples = 0;
  for (let y = 5; y < a.height; y += Math.floor(a.height / 30)) {
    for (let x = 5; x < a.width; x += Math.floor(a.width / 15)) {
      const p = a.pixel(x, y), q = b.pixel(x, y);
      ++samples;
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) <= 24) ++same;
    }
  }
  return same / samples;
}

// How many of a grid of samples of the page's picture are not the clear colour of a blank
// canvas (black or the page's background): a drawn level covers nearly all of them.
function drawnShare(png) {
  let drawn = 0, samples = 0;
  for (let y = 5; y < png.height; y += Math.floor(png.height / 30)) {
    for (let x = 5; x < png.width; x += Math.floor(png.width / 15)) {
      const [r, g, b] = png.pixel(x, y);
      ++samples;
      if (r + g + b > 120) ++drawn;
    }
  }
  return drawn / samples;
}

describe('a lost WebGL context', () => {
  test('is made again on restore: a frame is drawn and the level runs on with the same number', async (t) => {
    const { pt, fingers } = await openLevel(suite);
    const levelsBefore = pt.events('level').map((l) => l.state);
    const hpBefore = pt.events('hp').length;
    const loadsBefore = pt.events('scene', (l) => l.op === 'load').length;
    const shotBefore = decodePng(await pt.page.screenshot());
    const drawnBefore = drawnShare(shotBefore);

    assert.equal(await pt.page.evaluate(loseContext), true, 'the context is lost');
    await framesAfter(pt, 10);  // the game goes on without a context
    assert.equal((await pt.state()).contextLosses, 1);

    const frameBefore = pt.trace.at(-1)?.f ?? 0;
    assert.equal(await pt.page.evaluate(restoreContext), true, 'the context is back');
    await framesAfter(pt, 10);
    const state = await pt.state();
    assert.equal(state.contextRestores, 1);
    const shotAfter = decodePng(await pt.page.screenshot());
    const drawnAfter = drawnShare(shotAfter);
    const same = sameShare(shotBefore, shotAfter);
    t.diagnostic(`drawn share before ${drawnBefore.toFixed(2)}, after the restore ${drawnAfter.toFixed(2)}; ` +
      `${(same * 100).toFixed(0)}% of the samples as before`);
    assert.ok(drawnAfter > 0.9, `the level is drawn again (${(drawnAfter * 100).toFixed(0)}% of the samples)`);
    // The level waits for its first touch: the picture is the one from before the loss.
    assert.ok(same > 0.9, `the same picture as before the loss (${(same * 100).toFixed(0)}% of the samples agree)`);

    // Still the same level, not started over and not ended, and the player's number untouched.
    assert.deepEqual(pt.events('level').map((l) => l.state), levelsBefore);
    assert.equal(pt.events('hp').length, hpBefore);
    assert.equal(pt.events('scene', (l) => l.op === 'load').length, loadsBefore, 'no scene was loaded again');
    // Frames went on: a touch now still starts the level.
    const from = pt.trace.length;
    await fingers.tap(1, 195, 560);
    const [play] = await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Play' });
    assert.ok(play.f > frameBefore, 'the level started after the restore');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});
