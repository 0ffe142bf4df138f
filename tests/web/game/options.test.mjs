// The page's address chooses only among safe things: a scene of the catalogue may boot, a
// path never reaches the file system, and a scene that cannot start says so on the page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { openLevel } from '../harness/game.mjs';
import { openPage } from '../harness/page.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);

describe("the page's address", () => {
  test('a path given as the scene is ignored with a warning, and the game starts as usual', async () => {
    for (const scene of ['../../data/save.dat', '%2Fcontent%2Fscenes%2FGameplay.json']) {
      const { pt } = await openLevel(suite, { query: `&scene=${scene}` });
      assert.ok(pt.warnings.some((w) => /scene=.* is ignored/.test(w)), `a warning for ${scene}: ${pt.warnings.join(' | ')}`);
      assert.equal(pt.events('scene', (l) => l.op === 'load')[0].scene, 'GameManager');
      assert.deepEqual(pt.errors, []);
      await pt.close();
    }
  });

  test('a scene that is not there stops the page with a message naming it', async () => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1&scene=NoSuchScene', { device: PHONE });
    await pt.page.waitForFunction(() => window.plumvaneWeb.phase === 'failed', null, { timeout: 15000 });
    const m = await pt.page.evaluate(() => ({
      shown: !document.getElementById('message').hidden,
      loading: !document.getElementById('loading').hidden,
      text: document.querySelector('#message .text').textContent,
    }));
    assert.equal(m.shown, true);
    assert.equal(m.loading, false);
    assert.match(m.text, /NoSuchScene/);
    assert.equal(pt.errors.length, 1, pt.errors.join(' | '));
    assert.match(pt.errors[0], /^The game could not start: .*NoSuchScene/);
    await pt.close();
  });
});
