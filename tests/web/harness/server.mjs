// Where the page under test is, and a server for it on a free loopback port.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../../../scripts/web-serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..', '..');
export const buildWeb = process.env.PLUMVANE_WEB_BUILD_DIR || path.join(repoRoot, 'build-web');

// The smoke test's page, which the smoke tests drive.
export const smokePageDir = path.join(buildWeb, 'smoke');
// The page the page-level tests load: PLUMVANE_WEB_PAGE_DIR, else the game's page once
// it is built, else the smoke test's.
export function pageUnderTest() {
  if (process.env.PLUMVANE_WEB_PAGE_DIR) return path.resolve(process.env.PLUMVANE_WEB_PAGE_DIR);
  const game = path.join(buildWeb, 'page');
  return existsSync(path.join(game, 'index.html')) ? game : smokePageDir;
}

export function pageExists(dir) {
  return existsSync(path.join(dir, 'index.html'));
}

export async function servePage(dir) {
  return startServer({ root: dir, port: 0, host: '127.0.0.1' });
}
