// The page's budgets on a phone: under 1 MB downloaded (page, script, wasm and content,
// as the browser receives them, compressed), and the first frame drawn within 2 s of
// the page load in headless Chromium. The figures are printed as diagnostics.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { pageUnderTest } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(pageUnderTest());
const DOWNLOAD_BUDGET_BYTES = 1_000_000;
const FIRST_FRAME_BUDGET_MS = 2000;
const LOADS = 5;

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

describe('budgets', () => {
  test('the download is compressed and under 1 MB', async (t) => {
    const context = await suite.browser.newContext(PHONE);
    const page = await context.newPage();
    const responses = [];
    page.on('response', (r) => responses.push(r));
    await page.goto(suite.url);
    await page.waitForFunction(() => window.plumvaneWeb.phase === 'running', null, { timeout: 15000 });
    let total = 0;
    const rows = [];
    // The program's script runs from a blob: URL made of bytes already downloaded.
    for (const r of responses.filter((x) => /^https?:/.test(x.url()))) {
      const sizes = await r.request().sizes();
      const name = new URL(r.url()).pathname.split('/').pop() || 'index.html';
      const encoding = (await r.allHeaders())['content-encoding'] || 'none';
      total += sizes.responseBodySize;
      rows.push({ name, bytes: sizes.responseBodySize, encoding });
    }
    for (const row of rows) t.diagnostic(`${row.name}: ${row.bytes} bytes (${row.encoding})`);
    t.diagnostic(`total: ${total} bytes`);
    for (const kind of [/index\.html$/, /\.js$/, /\.wasm$/]) {
      const row = rows.find((r) => kind.test(r.name));
      assert.ok(row, `the page downloaded a file matching ${kind}`);
      assert.match(row.encoding, /^(br|gzip)$/, `${row.name} is served compressed`);
    }
    assert.ok(total > 0);
    assert.ok(total < DOWNLOAD_BUDGET_BYTES, `${total} bytes downloaded, budget ${DOWNLOAD_BUDGET_BYTES}`);
    await context.close();
  });

  test('the first frame is drawn within 2 s of the page load', async (t) => {
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
      const pt = await openPage(suite.browser, suite.url, { device: PHONE, waitUntil: 'commit' });
      const s = await pt.waitForFirstFrame();
      times.push(s.firstFrameMs);
      await pt.close();
    }
    t.diagnostic(`first frame after ${times.map((v) => v.toFixed(0)).join(', ')} ms; median ${median(times).toFixed(0)} ms`);
    // The median of fresh loads: one slow load on a busy machine is not the page's fault.
    assert.ok(median(times) < FIRST_FRAME_BUDGET_MS, `median ${median(times).toFixed(0)} ms, budget ${FIRST_FRAME_BUDGET_MS} ms`);
  });
});
