// The page's main-thread tasks over 50 ms before its first frame and in the 150 ms after it (the
// rest of the first frame's work: its scene load), as the browser's long-task observer reports them: three fresh loads without throttling, three at 4x CPU throttling.
//
//   node tests/web/long_tasks.mjs build-web/page
//
// A measurement, not a test: the figures move with the machine's load.
import { launchBrowser, PHONE } from './harness/browser.mjs';
import { startServer } from '../../scripts/web-serve.mjs';
if (!process.argv[2]) throw new Error('usage: node tests/web/long_tasks.mjs PAGE_DIR');
const server = await startServer({ root: process.argv[2], port: 0 });
const browser = await launchBrowser();
for (const rate of [1, 4]) for (let i = 0; i < 3; ++i) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  if (rate > 1) { const cdp = await context.newCDPSession(page); await cdp.send('Emulation.setCPUThrottlingRate', { rate }); }
  await page.addInitScript(() => { window.__long = []; new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__long.push([Math.round(e.startTime), Math.round(e.duration)]); }).observe({ type: 'longtask', buffered: true }); });
  await page.goto(server.url);
  await page.waitForFunction(() => window.plumvaneWeb && window.plumvaneWeb.firstFrameMs !== null, null, { timeout: 60000 });
  await page.waitForTimeout(300);
  const r = await page.evaluate(() => ({ ff: Math.round(plumvaneWeb.firstFrameMs), long: window.__long }));
  const before = r.long.filter(([s]) => s <= r.ff);
  const after = r.long.filter(([s]) => s > r.ff && s <= r.ff + 150);
  console.log(`${rate}x first frame ${r.ff} ms; long tasks [start, ms] up to it: ${JSON.stringify(before)}; in the 150 ms after: ${JSON.stringify(after)}`);
  await context.close();
}
await browser.close(); await server.close();
