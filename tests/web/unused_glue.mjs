// How much of the program's script (the glue around the wasm) the page never runs, from the
// browser's own code coverage over a fresh load and a few seconds of the first level, with
// the largest functions never called.
//
//   node tests/web/unused_glue.mjs build-web/page [SECONDS]
//
// A measurement, not a test.
import { launchBrowser, PHONE } from './harness/browser.mjs';
import { startServer } from '../../scripts/web-serve.mjs';

if (!process.argv[2]) throw new Error('usage: node tests/web/unused_glue.mjs PAGE_DIR [SECONDS]');
const seconds = Number(process.argv[3] || 3);
const server = await startServer({ root: process.argv[2], port: 0 });
const browser = await launchBrowser();
const context = await browser.newContext(PHONE);
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.startPreciseCoverage', { callCount: false, detailed: true });
const sources = new Map();
await cdp.send('Debugger.enable');
cdp.on('Debugger.scriptParsed', (e) => { if (e.url.startsWith('blob:')) sources.set(e.scriptId, e.length); });

// The runtime's big objects (`var AL={...}`) as [name, start, end] spans of the glue's text.
const OBJECTS = ['AL', 'FS', 'MEMFS', 'IDBFS', 'Browser', 'GL', 'JSEvents', 'SYSCALLS', 'PATH', 'TTY', 'PATH_FS'];
function objectSpans(text) {
  const spans = [];
  for (const name of OBJECTS) {
    const at = text.indexOf(`var ${name}={`);
    if (at < 0) continue;
    let depth = 0;
    let i = text.indexOf('{', at);
    // Braces inside strings are rare in the runtime's objects; this is a measurement.
    for (; i < text.length; ++i) {
      if (text[i] === '{') ++depth;
      else if (text[i] === '}' && --depth === 0) break;
    }
    spans.push([name, at, i + 1]);
  }
  return spans;
}
await page.goto(server.url + '?autoplay=1');
await page.waitForFunction(() => window.plumvaneWeb && window.plumvaneWeb.firstFrameMs !== null, null, { timeout: 60000 });
await page.waitForTimeout(seconds * 1000);
const { result } = await cdp.send('Profiler.takePreciseCoverage');
for (const script of result.filter((s) => sources.has(s.scriptId))) {
  const length = sources.get(script.scriptId);
  const used = new Uint8Array(length);
  // Ranges come outer first; an inner range overrides the outer one over its bytes.
  for (const fn of script.functions) for (const r of fn.ranges) used.fill(r.count > 0 ? 1 : 0, r.startOffset, r.endOffset);
  const unused = used.reduce((n, u) => n + (u ? 0 : 1), 0);
  console.log(`the glue: ${length} bytes, ${unused} never run (${(100 * unused / length).toFixed(0)}%)`);
  const { scriptSource } = await cdp.send('Debugger.getScriptSource', { scriptId: script.scriptId });
  for (const [name, start, end] of objectSpans(scriptSource)) {
    let never = 0;
    for (let i = start; i < end; ++i) never += used[i] ? 0 : 1;
    console.log(`  ${name}: ${end - start} bytes, ${never} never run`);
  }
  const never = script.functions.filter((f) => f.ranges[0].count === 0 && f.functionName)
    .map((f) => [f.functionName, f.ranges[0].endOffset - f.ranges[0].startOffset]).sort((a, b) => b[1] - a[1]);
  console.log(never.slice(0, 40).map(([n, b]) => `  ${String(b).padStart(6)} ${n}`).join('\n'));
}
await browser.close();
await server.close();
