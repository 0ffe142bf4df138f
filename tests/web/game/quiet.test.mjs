// The page says nothing on the console before the player's first touch: the sound waits,
// unopened, for the gesture a phone's browser needs, instead of being tried (and refused,
// with a warning each time) while the start screen plays its music.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { framesAfter, openLevel } from '../harness/game.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);
const REFUSED = /AudioContext was not allowed to start/;

// A phone's rule in the page (headless Chromium allows sound without a gesture): a context
// made or resumed before a real gesture stays suspended, and the browser's warning is given,
// as a phone gives it. Every context made is counted, with whether a gesture came first.
function phoneAudioRule() {
  let activated = false;
  for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend', 'click']) {
    window.addEventListener(type, (e) => { if (e.isTrusted) activated = true; }, { capture: true });
  }
  const made = (window.audioContextsMade = []);
  const refuse = () => console.warn('The AudioContext was not allowed to start. It must be resumed (or created) after a user gesture on the page.');
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      made.push({ afterGesture: activated });
      if (!activated) {
        super.suspend();
        refuse();
      }
    }
    resume() {
      if (activated) return super.resume();
      refuse();
      return Promise.resolve();
    }
  };
  window.webkitAudioContext = window.AudioContext;
}

describe('the console before the first touch', () => {
  test('stays clean of refused sound; the sound starts with the touch', async (t) => {
    const { pt, fingers } = await openLevel(suite, { init: phoneAudioRule });
    // The start screen's music would have been tried many times over in this while.
    await framesAfter(pt, 120);
    const madeBefore = await pt.page.evaluate(() => window.audioContextsMade.length);
    assert.equal(madeBefore, 0, 'no sound context before a gesture');
    assert.deepEqual(pt.warnings.filter((w) => REFUSED.test(w)), []);

    await fingers.tap(1, 195, 560);
    await pt.page.waitForFunction(() => {
      const s = window.plumvaneWeb.audioStates();
      return s.length === 1 && s[0] === 'running';
    }, null, { timeout: 5000 });
    await framesAfter(pt, 30);
    const made = await pt.page.evaluate(() => window.audioContextsMade);
    t.diagnostic(`sound contexts made: ${JSON.stringify(made)}`);
    assert.deepEqual(made, [{ afterGesture: true }]);
    const noise = [...pt.warnings, ...pt.errors].filter((w) => REFUSED.test(w));
    assert.deepEqual(noise, [], 'the console stays clean of refused sound');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});
