// What a phone downloads on its first visit, file by file as served (compressed), against
// the page's budget of 450,000 bytes, and the time to the first frame with no cache: on this
// machine's loopback and on a 9 Mbit/s network with 85 ms round trips (Chromium's network
// emulation). The figures are printed as diagnostics, medians of 5 loads.
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { pageUnderTest } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(pageUnderTest());
const DOWNLOAD_BUDGET_BYTES = 450_000;
const LOADS = 5;
const PHONE_NETWORK = { offline: false, latency: 85, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// One fresh visit (a new context: no cache, no service worker). Returns the first frame's time
// and the files received until the page is ready to play offline.
async function visit(network) {
  const context = await suite.browser.newContext(PHONE);
  const page = await context.newPage();
  if (network) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
  }
  // The context's answers: the page's and its service worker's (which caches the rest).
  const responses = [];
  context.on('response', (r) => responses.push(r));
  await page.goto(suite.url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.plumvaneWeb && (window.plumvaneWeb.firstFrameMs !== null || window.plumvaneWeb.phase === 'failed'),
    null, { timeout: 30000 });
  const state = await page.evaluate(() => ({ phase: window.plumvaneWeb.phase, firstFrameMs: window.plumvaneWeb.firstFrameMs }));
  assert.equal(state.phase, 'running');
  await page.waitForFunction(() => window.plumvaneWeb.offline !== 'installing' && window.plumvaneWeb.offline !== null,
    null, { timeout: 30000 });
  const files = [];
  for (const r of responses.filter((x) => /^https?:/.test(x.url()) && !x.fromServiceWorker())) {
    const sizes = await r.request().sizes();
    files.push({ name: new URL(r.url()).pathname.split('/').pop() || 'index.html', bytes: sizes.responseBodySize,
                 status: r.status(), encoding: (await r.allHeaders())['content-encoding'] || 'none' });
  }
  await context.close();
  return { firstFrameMs: state.firstFrameMs, files };
}

describe('the first visit', () => {
  test('downloads at most 450,000 bytes, every file compressed that can be', async (t) => {
    const { files } = await visit(null);
    let total = 0;
    for (const f of files) {
      // The browser gives no body size for the service worker's own script: its file's is used.
      if (f.name === 'sw.js' && f.bytes === 0) f.bytes = statSync(path.join(suite.pageDir, `sw.js${f.encoding === 'br' ? '.br' : ''}`)).size;
      t.diagnostic(`${f.name}: ${f.bytes} bytes (${f.encoding})${f.bytes === 0 ? ', revalidated' : ''}`);
      total += f.bytes;
    }
    t.diagnostic(`total: ${total} bytes`);
    for (const kind of [/^index\.html$/, /\.[0-9a-f]{10}\.js$/, /\.[0-9a-f]{10}\.wasm$/, /\.[0-9a-f]{10}\.data$/]) {
      const f = files.find((x) => kind.test(x.name) && x.status === 200);
      assert.ok(f, `the visit downloaded a file matching ${kind}`);
      assert.match(f.encoding, /^(br|gzip)$/, `${f.name} is served compressed`);
    }
    // Each file once: the service worker takes the program's files from what the page loaded,
    // and what it fetches again the browser only revalidates (304, no body).
    const names = files.filter((f) => f.bytes > 0).map((f) => f.name);
    assert.deepEqual(names.filter((n, i) => names.indexOf(n) !== i), [], 'no file downloaded twice');
    assert.ok(total <= DOWNLOAD_BUDGET_BYTES, `${total} bytes downloaded, budget ${DOWNLOAD_BUDGET_BYTES}`);
  });

  test('draws its first frame soon, locally and on a phone network', async (t) => {
    for (const [label, network] of [['local', null], ['9 Mbit/s, 85 ms', PHONE_NETWORK]]) {
      const times = [];
      for (let i = 0; i < LOADS; ++i) times.push((await visit(network)).firstFrameMs);
      t.diagnostic(`${label}: first frame after ${times.map((v) => v.toFixed(0)).join(', ')} ms; median ${median(times).toFixed(0)} ms`);
      // The median of fresh loads: one slow load on a busy machine is not the page's fault.
      // The bound is loose (a shared machine); the figures above are what is reported.
      assert.ok(median(times) < (network ? 2000 : 1500), `${label}: median ${median(times).toFixed(0)} ms`);
    }
  });
});
