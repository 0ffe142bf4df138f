// When the page cannot start it says so plainly, instead of a blank or frozen screen:
// a browser without WebGL 2 gets a message and downloads nothing; a missing, cut-off or
// mismatched program file stops the loading with a message naming the file.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { pageUnderTest } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(pageUnderTest());

function shownMessage(page) {
  return page.evaluate(() => {
    const m = document.getElementById('message');
    return { shown: !m.hidden, title: m.querySelector('.title').textContent, text: m.querySelector('.text').textContent,
             loadingShown: !document.getElementById('loading').hidden, phase: window.plumvaneWeb.phase };
  });
}

describe('a browser without WebGL 2', () => {
  test('gets a clear message and downloads nothing', async () => {
    const pt = await openPage(suite.browser, suite.url, {
      device: PHONE,
      init: () => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
        };
      },
    });
    await pt.page.waitForFunction(() => window.plumvaneWeb && window.plumvaneWeb.phase === 'no-webgl2');
    await pt.page.waitForTimeout(300);
    const m = await shownMessage(pt.page);
    assert.equal(m.shown, true);
    assert.equal(m.loadingShown, false);
    assert.equal(m.title, 'WebGL 2 is needed');
    assert.match(m.text, /WebGL 2/);
    const downloads = pt.requests.filter((u) => /\.(wasm|js|data)(\?|$)/.test(u));
    assert.deepEqual(downloads, [], 'nothing of the program is downloaded');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('a program file that does not arrive whole', () => {
  const cases = [
    { name: 'missing (404)', fulfil: () => ({ status: 404, body: 'not found' }), expect: /failed \(HTTP 404\)/ },
    { name: 'cut short', fulfil: (body) => ({ status: 200, body: body.subarray(0, body.length >> 1) }), expect: /stopped after \d+ of \d+ bytes/ },
    { name: 'from another build (longer)', fulfil: (body) => ({ status: 200, body: Buffer.concat([body, Buffer.alloc(64)]) }), expect: /different builds/ },
  ];
  for (const c of cases) {
    test(`stops with a message naming the wasm when it is ${c.name}`, async () => {
      const context = await suite.browser.newContext(PHONE);
      const page = await context.newPage();
      const errors = [];
      page.on('console', (msg) => { if (msg.type() === 'error') errors.push(msg.text()); });
      let wasmName = null;
      await page.route(/\.wasm(\?|$)/, async (route) => {
        const response = await route.fetch();
        wasmName = new URL(route.request().url()).pathname.split('/').pop();
        const { status, body } = c.fulfil(await response.body());
        await route.fulfill({ status, body, headers: { 'content-type': 'application/wasm' } });
      });
      await page.goto(suite.url);
      await page.waitForFunction(() => window.plumvaneWeb.phase === 'failed', null, { timeout: 15000 });
      const m = await shownMessage(page);
      assert.equal(m.shown, true);
      assert.equal(m.loadingShown, false);
      assert.equal(m.title, 'The game could not start');
      assert.ok(m.text.includes(wasmName), `"${m.text}" names ${wasmName}`);
      assert.match(m.text, c.expect);
      // The page reports the failure once; besides it only the browser's own line about
      // a failed resource may appear.
      const own = errors.filter((e) => e.startsWith('The game could not start: '));
      const others = errors.filter((e) => !own.includes(e) && !/^Failed to load resource/.test(e));
      assert.equal(own.length, 1, errors.join(' | '));
      assert.deepEqual(others, []);
      await context.close();
    });
  }
});
