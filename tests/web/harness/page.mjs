// One loaded page under test, with everything the tests read from it:
//  - trace: the program's trace lines (?trace=1 puts each on the console as JSON);
//  - errors: console errors and uncaught page errors (a sound page has none);
//  - warnings: console warnings, kept for the messages of failed tests.
//
// What a page must offer to be tested this way (the smoke page and the game's page
// alike): index.html as written by plumvane_web_page(), trace lines with "f", "t" and
// "ev" on the console with ?trace=1, and window.plumvaneWeb with `phase` and
// `firstFrameMs`, set when the program calls plumvane_web_first_frame_drawn().

export class PageUnderTest {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.trace = [];
    this.errors = [];
    this.warnings = [];
    this.requests = [];
    this.waiters = new Set();
    page.on('console', (msg) => this.onConsole(msg));
    page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
    page.on('request', (r) => this.requests.push(r.url()));
  }

  onConsole(msg) {
    const text = msg.text();
    if (msg.type() === 'error') this.errors.push(text);
    else if (msg.type() === 'warning') this.warnings.push(text);
    else if (msg.type() === 'log' && text.startsWith('{')) {
      let line = null;
      try {
        line = JSON.parse(text);
      } catch {
        return;
      }
      if (line && typeof line.ev === 'string') {
        this.trace.push(line);
        for (const w of this.waiters) w();
      }
    }
  }

  // The trace lines of one kind, optionally filtered.
  events(ev, filter = () => true) {
    return this.trace.filter((l) => l.ev === ev && filter(l));
  }

  // Waits until `count` lines of kind `ev` that pass `filter` have arrived (counted from
  // index `from` of the trace), and returns them.
  async waitForEvents(ev, { count = 1, from = 0, filter = () => true, timeout = 10000 } = {}) {
    const matching = () => this.trace.slice(from).filter((l) => l.ev === ev && filter(l));
    if (matching().length >= count) return matching();
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters.delete(check);
        const seen = this.trace.slice(from).map((l) => l.ev).join(', ') || 'nothing';
        reject(new Error(`waited ${timeout} ms for ${count} "${ev}" trace line(s); saw: ${seen}; errors: ${this.errors.join(' | ') || 'none'}`));
      }, timeout);
      const check = () => {
        const m = matching();
        if (m.length >= count) {
          clearTimeout(timer);
          this.waiters.delete(check);
          resolve(m);
        }
      };
      this.waiters.add(check);
    });
  }

  state() {
    return this.page.evaluate(() => {
      const s = window.plumvaneWeb;
      return s ? JSON.parse(JSON.stringify(s)) : null;
    });
  }

  async waitForFirstFrame(timeout = 15000) {
    await this.page.waitForFunction(
      () => window.plumvaneWeb && (window.plumvaneWeb.firstFrameMs !== null || window.plumvaneWeb.phase === 'failed' || window.plumvaneWeb.phase === 'no-webgl2'),
      null, { timeout });
    const s = await this.state();
    if (s.phase !== 'running') throw new Error(`the page did not start: phase ${s.phase}, error ${s.error}; console errors: ${this.errors.join(' | ') || 'none'}`);
    return s;
  }

  async close() {
    await this.context.close();
  }
}

// Opens `url` in a new browser context with the given device (see browser.mjs).
// init: a function run in the page before any of its scripts (to take features away),
// called with initArg.
export async function openPage(browser, url, { device, init, initArg, waitUntil = 'load' } = {}) {
  const context = await browser.newContext({ ...device });
  const page = await context.newPage();
  if (init) await page.addInitScript(init, initArg);
  const pt = new PageUnderTest(context, page);
  await page.goto(url, { waitUntil });
  return pt;
}
