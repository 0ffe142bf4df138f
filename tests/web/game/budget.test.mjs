// The level is on screen within 2 s of the page load on a phone (headless Chromium on this
// machine, median of fresh loads); printed as diagnostics. The download's budget is the
// page's own test (tests/web/page/budget.test.mjs), which runs on the game's page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { stampTraceLines } from '../harness/game.mjs';
import { openPage } from '../harness/page.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);
const LEVEL_BUDGET_MS = 2000;
const LOADS = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

describe("the game's budgets", () => {
  test('the first frame of the level is drawn within 2 s of the page load', async (t) => {
    const level = [];
    const first = [];
    for (let i = 0; i < LOADS; ++i) {
      const pt = await openPage(suite.browser, suite.url + '?trace=1', { device: PHONE, init: stampTraceLines, waitUntil: 'commit' });
      const s = await pt.waitForFirstFrame();
      await pt.page.waitForFunction(() => window.plumvaneStamps['level:Begin']?.drawn, null, { timeout: 15000 });
      level.push(await pt.page.evaluate(() => window.plumvaneStamps['level:Begin'].drawn));
      first.push(s.firstFrameMs);
      assert.deepEqual(pt.errors, []);
      await pt.close();
    }
    t.diagnostic(`first frame after ${first.map((v) => v.toFixed(0)).join(', ')} ms`);
    t.diagnostic(`level drawn after ${level.map((v) => v.toFixed(0)).join(', ')} ms; median ${median(level).toFixed(0)} ms`);
    assert.ok(median(level) < LEVEL_BUDGET_MS, `median ${median(level).toFixed(0)} ms, budget ${LEVEL_BUDGET_MS} ms`);
  });
});
