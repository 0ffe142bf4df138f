#!/usr/bin/env node
// A small static server for the browser page (build-web/page/ or build-web/smoke/).
//
//   node scripts/web-serve.mjs [DIR] [--port N] [--host ADDR]
//
// Listens on 127.0.0.1:8080 unless told otherwise (--port 0 picks a free port; the
// address is printed as "serving DIR at http://..."). Answers GET and HEAD for the files
// under DIR only. Where the browser accepts it and the build left one, it sends the
// precompressed NAME.br or NAME.gz with the matching Content-Encoding. A file with its
// content's hash in its name (NAME.0123456789.js: what a build's page loads) never changes,
// so it may be kept for a year without asking again; every other answer says no-cache, since
// the page, its manifest and its worker change with each build, and a revalidation
// (If-None-Match, or If-Modified-Since without it) of a file that has not changed since gets
// 304 Not Modified.
//
// Also imported by the browser tests: startServer({ root, port, host }) resolves to
// { url, port, close() }.

import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The encodings the request accepts, best first: "br" and "gzip", unless refused with q=0.
export function acceptedEncodings(header) {
  const accepted = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p);
      if (m) q = Number(m[1]);
    }
    accepted.set(name, Number.isFinite(q) ? q : 0);
  }
  const wildcard = accepted.get('*');
  const qualityOf = (name) => (accepted.has(name) ? accepted.get(name) : (wildcard ?? 0));
  return ['br', 'gzip']
    .map((name, order) => ({ name, order, q: qualityOf(name) }))
    .filter((e) => e.q > 0)
    .sort((a, b) => b.q - a.q || a.order - b.order)
    .map((e) => e.name);
}

const HASHED_NAME = /\.[0-9a-f]{10}\.[a-z0-9]+$/;
export const IMMUTABLE = 'public, max-age=31536000, immutable';

// How long a browser may keep the answer for the file named `name`.
export function cacheControlFor(name) {
  return HASHED_NAME.test(name) ? IMMUTABLE : 'no-cache';
}

// Maps a request path to a file under root, or null when it would leave root.
export function resolveUnder(root, requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const relative = path.posix.normalize('/' + decoded).replace(/^\/+/, '');
  if (relative.split('/').includes('..')) return null;
  const full = path.join(root, relative);
  if (full !== root && !full.startsWith(root + path.sep)) return null;
  return full;
}

// The file's size and modification time (to the microsecond): its version as the server sees it.
export function entityTag(st) {
  return `"${st.size.toString(16)}-${Math.round(st.mtimeMs * 1000).toString(16)}"`;
}

async function regularFile(p) {
  try {
    const st = await fs.stat(p);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}

async function handle(root, req, res) {
  const send = (status, text, extra = {}) => {
    res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache', ...extra });
    res.end(req.method === 'HEAD' ? undefined : text + '\n');
  };
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'method not allowed', { Allow: 'GET, HEAD' });

  const pathname = new URL(req.url, 'http://localhost').pathname;
  let file = resolveUnder(root, pathname.endsWith('/') ? pathname + 'index.html' : pathname);
  if (!file) return send(400, 'bad path');
  let st = await regularFile(file);
  if (!st) return send(404, 'not found');
  // A symbolic link inside the folder must not lead out of it.
  const real = await fs.realpath(file);
  if (real !== root && !real.startsWith(root + path.sep)) return send(404, 'not found');

  const headers = {
    'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
    'Cache-Control': cacheControlFor(path.basename(file)),
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  const suffix = { br: '.br', gzip: '.gz' };
  for (const encoding of acceptedEncodings(req.headers['accept-encoding'])) {
    const compressed = await regularFile(file + suffix[encoding]);
    if (compressed) {
      file += suffix[encoding];
      st = compressed;
      headers['Content-Encoding'] = encoding;
      break;
    }
  }
  headers['Last-Modified'] = st.mtime.toUTCString();
  // A tag that changes with the file even within the second (Last-Modified's resolution): a
  // build published right after another must not be taken for it.
  headers.ETag = entityTag(st);
  // A browser revalidating its copy (no-cache) gets "not modified" while the file is the same;
  // a tag, when sent, is what decides.
  const tags = req.headers['if-none-match'];
  const since = Date.parse(req.headers['if-modified-since'] || '');
  const unchanged = tags !== undefined
    ? tags.split(',').map((t) => t.trim()).some((t) => t === '*' || t === headers.ETag || t === 'W/' + headers.ETag)
    : Number.isFinite(since) && Math.floor(st.mtimeMs / 1000) * 1000 <= since;
  if (unchanged) {
    // Validators and caching only: a body's headers on an answer without one confuse clients.
    const { 'Content-Encoding': _encoding, 'Content-Type': _type, ...kept } = headers;
    res.writeHead(304, kept);
    return res.end();
  }
  headers['Content-Length'] = String(st.size);
  res.writeHead(200, headers);
  if (req.method === 'HEAD') return res.end();
  const body = await fs.readFile(file);
  res.end(body);
}

export async function startServer({ root, port = 8080, host = '127.0.0.1' } = {}) {
  const realRoot = await fs.realpath(path.resolve(root));
  const server = createServer((req, res) => {
    handle(realRoot, req, res).catch((e) => {
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('server error\n');
      console.error(`web-serve: ${req.method} ${req.url}: ${e && e.message}`);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const actual = server.address().port;
  const shownHost = host.includes(':') ? `[${host}]` : host;
  return {
    url: `http://${shownHost}:${actual}/`,
    port: actual,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(() => resolve()); }),
  };
}

async function main(argv) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  let root = null;
  let port = 8080;
  let host = '127.0.0.1';
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--port') port = Number(argv[++i]);
    else if (a === '--host') host = argv[++i];
    else if (a === '-h' || a === '--help') {
      console.log('usage: web-serve.mjs [DIR] [--port N] [--host ADDR]');
      return;
    } else if (a.startsWith('-')) throw new Error(`unknown option ${a}`);
    else root = a;
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error('--port needs a number from 0 to 65535');
  if (!host) throw new Error('--host needs an address');
  root ??= path.join(here, '..', 'build-web', 'page');
  const st = await fs.stat(root).catch(() => null);
  if (!st || !st.isDirectory()) throw new Error(`${root} is not a folder: build the page first (scripts/web-build.sh)`);
  const server = await startServer({ root, port, host });
  console.log(`serving ${path.resolve(root)} at ${server.url}`);
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).catch((e) => {
    console.error(`web-serve: ${e.message}`);
    process.exit(1);
  });
}
