// What the page's main thread does in each task over 40 ms before its first frame and in the
// 150 ms after it (the rest of the first frame's work: its scene load), from Chromium's own trace: each such task with its parts in ms (TimerFire: a start step of the
// program, FireAnimationFrame: the game's frame, Commit: handing the frame to the compositor,
// ParseHTML: the page and its inline loader), so that the start's own work can be told apart
// from the game's first frame.
//
//   node tests/web/start_trace.mjs build-web/page [LOADS]
//
// A measurement, not a test: the figures move with the machine's load.
import { launchBrowser, PHONE } from './harness/browser.mjs';
import { startServer } from '../../scripts/web-serve.mjs';

if (!process.argv[2]) throw new Error('usage: node tests/web/start_trace.mjs PAGE_DIR [LOADS]');
const loads = Number(process.argv[3] || 3);
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'blink.user_timing', 'toplevel'];

const isTask = (e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask';
const within = (inner, outer) => outer.ts <= inner.ts && outer.ts + outer.dur >= inner.ts + inner.dur;

// The main thread's tasks over 40 ms that begin before the first frame is reported or up to
// 150 ms after it (marked "after the first frame"), each with
// the outermost events inside it summed by name (a frame callback, a timer, a commit, ...).
function longTasks(events, firstFrameTs) {
  const main = events.find((e) => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain');
  if (!main) return [];
  const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur !== undefined);
  const all = mine.filter(isTask);
  const tasks = all.filter((t) => !all.some((o) => o !== t && within(t, o) && o.dur > t.dur))
    .filter((t) => t.dur > 40000 && t.ts <= firstFrameTs + 150000);
  return tasks.map((task) => {
    const inside = mine.filter((e) => e !== task && !isTask(e) && within(e, task));
    const top = inside.filter((e) => !inside.some((o) => o !== e && within(e, o) && o.dur > e.dur));
    const byName = {};
    for (const e of top) byName[e.name] = (byName[e.name] || 0) + e.dur;
    const parts = Object.entries(byName).sort((a, b) => b[1] - a[1]).filter(([, d]) => d >= 1000)
      .map(([n, d]) => `${n} ${(d / 1000).toFixed(0)}`);
    return { at: task.ts, ms: Math.round(task.dur / 1000), parts, after: task.ts > firstFrameTs };
  });
}

const server = await startServer({ root: process.argv[2], port: 0 });
const browser = await launchBrowser();
for (let i = 0; i < loads; ++i) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES }, transferMode: 'ReportEvents' });
  await page.goto(server.url);
  await page.waitForFunction(() => window.plumvaneWeb && window.plumvaneWeb.firstFrameMs !== null, null, { timeout: 60000 });
  await page.waitForTimeout(200);
  await cdp.send('Tracing.end');
  await done;
  const mark = events.find((e) => e.name === 'plumvane-first-frame');
  const times = await page.evaluate(() => ({ ff: Math.round(plumvaneWeb.firstFrameMs), steps: plumvaneWeb.startTimes }));
  const tasks = longTasks(events, mark ? mark.ts : Infinity);
  console.log(`load ${i + 1}: first frame ${times.ff} ms; steps ${JSON.stringify(Object.fromEntries(Object.entries(times.steps).map(([k, v]) => [k, Math.round(v)])))}`);
  const base = mark ? mark.ts - times.ff * 1000 : 0;  // the page's time 0 on the trace's clock
  for (const t of tasks) console.log(`  task at ${((t.at - base) / 1000).toFixed(0)} ms${t.after ? ' (after the first frame)' : ''}: ${t.ms} ms = ${t.parts.join(', ')}`);
  await context.close();
}
await browser.close();
await server.close();
