// The page as the browser judges it for installing, with the browser's own checks (its
// DevTools protocol): no installability errors, a manifest that parses without errors, and
// the app id the manifest names. A copy of the page whose manifest lost its icons shows that
// the check sees a fault.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import { launchProfile, PHONE } from '../harness/browser.mjs';
import { pageUnderTest, servePage } from '../harness/server.mjs';

// Opens `pageDir` in a browser with an ordinary profile (a private window offers no
// installing) and asks the browser what it thinks of the page as an app.
async function judge(pageDir) {
  const server = await servePage(pageDir);
  const profile = mkdtempSync(path.join(tmpdir(), 'plumvane-install-'));
  const context = await launchProfile(profile, PHONE);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await page.goto(server.url);
    // Once the page runs, its worker is registered and its manifest read.
    await page.waitForFunction(() => window.plumvaneWeb && window.plumvaneWeb.phase === 'running', null, { timeout: 60000 });
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const manifest = await cdp.send('Page.getAppManifest');
    const { appId } = await cdp.send('Page.getAppId');
    return { installabilityErrors, manifest, appId, origin: server.url.replace(/\/?$/, '/') };
  } finally {
    await context.close();
    await server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

describe('installing the page as an app', () => {
  test('the browser finds nothing in the way and reads the manifest without errors', async () => {
    const r = await judge(pageUnderTest());
    assert.deepEqual(r.installabilityErrors, [], `installability errors: ${JSON.stringify(r.installabilityErrors)}`);
    assert.match(r.manifest.url, /\/manifest\.webmanifest$/);
    assert.deepEqual(r.manifest.errors, [], `manifest errors: ${JSON.stringify(r.manifest.errors)}`);
    // The manifest's own id (without one the browser makes one up from start_url): the page's folder.
    const { id } = JSON.parse(r.manifest.data);
    assert.equal(typeof id, 'string', 'the manifest names its id');
    assert.equal(new URL(id, r.manifest.url).href, r.origin);
    assert.equal(r.appId, r.origin);
  });

  test('a manifest without icons is refused, so the check above can fail', async () => {
    const broken = mkdtempSync(path.join(tmpdir(), 'plumvane-noicons-'));
    try {
      cpSync(pageUnderTest(), broken, { recursive: true });
      const file = path.join(broken, 'manifest.webmanifest');
      const manifest = JSON.parse(readFileSync(file, 'utf8'));
      delete manifest.icons;
      writeFileSync(file, JSON.stringify(manifest));
      // The served page prefers a compressed copy when there is one: those would still hold the icons.
      rmSync(`${file}.br`, { force: true });
      rmSync(`${file}.gz`, { force: true });
      const r = await judge(broken);
      const ids = r.installabilityErrors.map((e) => e.errorId);
      assert.ok(ids.some((id) => /icon/.test(id)), `expected an icon error, got ${JSON.stringify(ids)}`);
    } finally {
      rmSync(broken, { recursive: true, force: true });
    }
  });
});
