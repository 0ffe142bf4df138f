// Shared set-up of a test file: one server for the page's folder and one browser, made
// before the file's tests and closed after them.
import { after, before } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { servePage } from './server.mjs';

export function browserSuite(pageDir) {
  const suite = { browser: null, server: null, url: null, pageDir };
  before(async () => {
    suite.server = await servePage(pageDir);
    suite.url = suite.server.url;
    suite.browser = await launchBrowser();
  });
  after(async () => {
    await suite.browser?.close();
    await suite.server?.close();
  });
  return suite;
}
