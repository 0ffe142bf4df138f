// The page's server answers a browser's revalidation: a copy that is still current costs no
// download (the service worker's install revalidates what the page has just loaded).
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from '../../../scripts/web-serve.mjs';

let dir, server;
const MODIFIED = new Date('2026-01-02T03:04:05Z');

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'plumvane-revalidate-'));
  writeFileSync(path.join(dir, 'game.wasm'), 'WASM');
  writeFileSync(path.join(dir, 'game.wasm.br'), 'BR-OF-WASM');
  for (const f of ['game.wasm', 'game.wasm.br']) utimesSync(path.join(dir, f), MODIFIED, MODIFIED);
  server = await startServer({ root: dir, port: 0 });
});

after(async () => {
  await server?.close();
  rmSync(dir, { recursive: true, force: true });
});

function get(file, headers) {
  return new Promise((resolve, reject) => {
    const req = request(`${server.url}${file}`, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('If-Modified-Since: 304 while the file is unchanged, the file once it is newer', async () => {
  const cases = [
    { since: MODIFIED, status: 304, body: '' },
    { since: new Date(MODIFIED.getTime() + 60_000), status: 304, body: '' },
    { since: new Date(MODIFIED.getTime() - 1000), status: 200, body: 'BR-OF-WASM' },
    { since: 'not a date', status: 200, body: 'BR-OF-WASM' },
  ];
  for (const c of cases) {
    const since = c.since instanceof Date ? c.since.toUTCString() : c.since;
    const r = await get('game.wasm', { 'if-modified-since': since, 'accept-encoding': 'br' });
    assert.equal(r.status, c.status, since);
    assert.equal(r.body, c.body, since);
    assert.equal(r.headers['last-modified'], MODIFIED.toUTCString());
  }
});

test('If-None-Match: 304 for the current tag, the file for any other; the tag decides over the date', async () => {
  const tag = (await get('game.wasm', { 'accept-encoding': 'br' })).headers.etag;
  assert.match(tag, /^"[0-9a-f]+-[0-9a-f]+"$/);
  const cases = [
    { match: tag, status: 304 },
    { match: `"other", ${tag}`, status: 304 },
    { match: `W/${tag}`, status: 304 },
    { match: '"other"', status: 200 },
    // A file replaced within the second keeps its Last-Modified: only the tag tells.
    { match: '"other"', since: MODIFIED.toUTCString(), status: 200 },
  ];
  for (const c of cases) {
    const headers = { 'if-none-match': c.match, 'accept-encoding': 'br' };
    if (c.since) headers['if-modified-since'] = c.since;
    const r = await get('game.wasm', headers);
    assert.equal(r.status, c.status, JSON.stringify(c));
    assert.equal(r.body, c.status === 304 ? '' : 'BR-OF-WASM');
  }
  // The compressed and the plain file are different answers, with different tags.
  assert.notEqual((await get('game.wasm', {})).headers.etag, tag);
});
