// The page's server: precompressed files where the browser accepts them, the right
// types, and nothing outside the page's folder, however the path is written.
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { acceptedEncodings, startServer } from '../../../scripts/web-serve.mjs';

let dir, outside, server;

before(async () => {
  const base = mkdtempSync(path.join(tmpdir(), 'plumvane-serve-'));
  dir = path.join(base, 'page');
  outside = path.join(base, 'secret.txt');
  mkdirSync(dir);
  writeFileSync(outside, 'outside the page');
  writeFileSync(path.join(dir, 'index.html'), '<p>page</p>');
  writeFileSync(path.join(dir, 'index.html.gz'), 'GZ-OF-INDEX');
  writeFileSync(path.join(dir, 'game.wasm'), 'WASM');
  writeFileSync(path.join(dir, 'game.wasm.gz'), 'GZ-OF-WASM');
  writeFileSync(path.join(dir, 'game.wasm.br'), 'BR-OF-WASM');
  writeFileSync(path.join(dir, 'game.data'), 'DATA');  // no smaller form was kept
  writeFileSync(path.join(dir, 'game.js'), 'JS');
  writeFileSync(path.join(dir, 'game.0123456789.wasm'), 'HASHED-WASM');
  writeFileSync(path.join(dir, 'game.0123456789.wasm.br'), 'BR-OF-HASHED');
  writeFileSync(path.join(dir, 'icon-192.abcdef0123.png'), 'PNG');
  writeFileSync(path.join(dir, 'sw.js'), 'SW');
  symlinkSync(outside, path.join(dir, 'link.txt'));
  server = await startServer({ root: dir, port: 0 });
});

after(async () => {
  await server?.close();
  rmSync(path.dirname(dir), { recursive: true, force: true });
});

// A raw request, so that the path reaches the server exactly as written.
function get(rawPath, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: server.port, path: rawPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('compressed files', () => {
  const cases = [
    { accept: 'gzip, deflate, br', file: '/game.wasm', encoding: 'br', body: 'BR-OF-WASM' },
    { accept: 'gzip', file: '/game.wasm', encoding: 'gzip', body: 'GZ-OF-WASM' },
    { accept: 'br;q=0, gzip', file: '/game.wasm', encoding: 'gzip', body: 'GZ-OF-WASM' },
    { accept: 'br;q=0.5, gzip;q=0.9', file: '/game.wasm', encoding: 'gzip', body: 'GZ-OF-WASM' },
    { accept: '', file: '/game.wasm', encoding: undefined, body: 'WASM' },
    { accept: 'identity', file: '/game.wasm', encoding: undefined, body: 'WASM' },
    { accept: 'br, gzip', file: '/game.data', encoding: undefined, body: 'DATA' },
    { accept: 'br, gzip', file: '/', encoding: 'gzip', body: 'GZ-OF-INDEX' },
  ];
  for (const c of cases) {
    test(`${c.file} with Accept-Encoding "${c.accept}" is sent ${c.encoding || 'as it is'}`, async () => {
      const r = await get(c.file, { headers: c.accept ? { 'accept-encoding': c.accept } : {} });
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-encoding'], c.encoding);
      assert.equal(r.body, c.body);
      assert.equal(r.headers['content-length'], String(Buffer.byteLength(c.body)));
      assert.equal(r.headers.vary, 'Accept-Encoding');
    });
  }

  test('the encodings a request accepts are read with their weights', () => {
    assert.deepEqual(acceptedEncodings('gzip, br'), ['br', 'gzip']);
    assert.deepEqual(acceptedEncodings('br;q=0.1, gzip;q=0.8'), ['gzip', 'br']);
    assert.deepEqual(acceptedEncodings('*'), ['br', 'gzip']);
    assert.deepEqual(acceptedEncodings('*, br;q=0'), ['gzip']);
    assert.deepEqual(acceptedEncodings(undefined), []);
  });
});

describe('answers', () => {
  test('carry the type of the file, whatever encoding is sent', async () => {
    const types = { '/game.wasm': 'application/wasm', '/game.js': 'text/javascript; charset=utf-8',
                    '/index.html': 'text/html; charset=utf-8', '/game.data': 'application/octet-stream' };
    for (const [file, type] of Object.entries(types)) {
      const r = await get(file, { headers: { 'accept-encoding': 'br, gzip' } });
      assert.equal(r.headers['content-type'], type, file);
      assert.equal(r.headers['cache-control'], 'no-cache');
    }
  });

  test('HEAD has the headers and no body; other methods are refused', async () => {
    const head = await get('/game.wasm', { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(head.headers['content-length'], '4');
    assert.equal(head.body, '');
    const post = await get('/game.wasm', { method: 'POST' });
    assert.equal(post.status, 405);
  });

  test('a query string does not change the file', async () => {
    const r = await get('/game.js?v=0123abcd');
    assert.deepEqual([r.status, r.body], [200, 'JS']);
  });
});

describe('caching', () => {
  // A hashed name is a promise that the bytes never change; the names a build reuses
  // (the page, its worker, its manifest) must be asked for again every time.
  const cases = [
    { file: '/game.0123456789.wasm', accept: 'br', cache: 'public, max-age=31536000, immutable', body: 'BR-OF-HASHED' },
    { file: '/game.0123456789.wasm', accept: '', cache: 'public, max-age=31536000, immutable', body: 'HASHED-WASM' },
    { file: '/icon-192.abcdef0123.png', accept: 'br', cache: 'public, max-age=31536000, immutable', body: 'PNG' },
    { file: '/', accept: 'gzip', cache: 'no-cache', body: 'GZ-OF-INDEX' },
    { file: '/sw.js', accept: 'br', cache: 'no-cache', body: 'SW' },
    { file: '/game.wasm', accept: 'br', cache: 'no-cache', body: 'BR-OF-WASM' },
    { file: '/missing.0123456789.js', accept: '', cache: 'no-cache', status: 404 },
  ];
  for (const c of cases) {
    test(`${c.file} (Accept-Encoding "${c.accept}"): ${c.cache}`, async () => {
      const r = await get(c.file, { headers: c.accept ? { 'accept-encoding': c.accept } : {} });
      assert.equal(r.status, c.status ?? 200);
      assert.equal(r.headers['cache-control'], c.cache);
      if (c.body) assert.equal(r.body, c.body);
    });
  }
});

describe('nothing outside the folder is served', () => {
  const paths = ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/%2e%2e%2fsecret.txt',
                 '/a/../../secret.txt', '/..\\secret.txt', '/%5c..%5csecret.txt', '/index.html%00.txt',
                 '/link.txt', '/%E0%A4%A'];
  for (const p of paths) {
    test(`${p}`, async () => {
      const r = await get(p);
      assert.ok(r.status === 400 || r.status === 404, `status ${r.status}`);
      assert.ok(!r.body.includes('outside the page'));
    });
  }
});
