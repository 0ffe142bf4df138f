// The page as a phone shows it: it loads with a loading bar, draws, fills the screen at
// the phone's pixel density, and behaves like an app (no scroll, zoom, selection or
// context menu). These hold for any page built with plumvane_web_page().
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { DESKTOP, PHONE } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { decodePng, near } from '../harness/png.mjs';
import { pageUnderTest } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';
import { Fingers } from '../harness/touch.mjs';

const suite = browserSuite(pageUnderTest());
// The page's background is the game's sky: a test paints it a colour the game never draws,
// so that what the program drew can be told from it.
const PAGE_BACKGROUND = [0xff, 0x00, 0xff];

describe('the page on a phone', () => {
  test('shows download progress until the first frame, then takes the loading screen away', async () => {
    const context = await suite.browser.newContext(PHONE);
    const page = await context.newPage();
    // Hold the wasm back: everything else arrives, so the bar stands part way.
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route(/\.wasm(\?|$)/, async (route) => { await held; await route.continue(); });
    await page.goto(suite.url + '?trace=1');
    await page.waitForFunction(() => {
      const s = window.plumvaneWeb;
      return s && s.loaded > 0 && s.loaded < s.total;
    });
    await page.waitForTimeout(200);
    const during = await page.evaluate(() => ({
      loadingShown: !document.getElementById('loading').hidden,
      valueNow: Number(document.getElementById('loading').getAttribute('aria-valuenow')),
      fill: getComputedStyle(document.querySelector('#loading .fill')).transform,
      phase: window.plumvaneWeb.phase,
      loaded: window.plumvaneWeb.loaded,
      total: window.plumvaneWeb.total,
    }));
    assert.equal(during.phase, 'loading');
    assert.ok(during.loadingShown, 'the loading screen is shown while the wasm downloads');
    assert.ok(during.valueNow > 0 && during.valueNow < 100, `progress ${during.valueNow}% should be part way`);
    assert.notEqual(during.fill, 'none', 'the bar is drawn scaled to the progress');
    release();
    await page.waitForFunction(() => window.plumvaneWeb.phase === 'running', null, { timeout: 15000 });
    const after = await page.evaluate(() => ({
      loadingShown: !document.getElementById('loading').hidden,
      valueNow: Number(document.getElementById('loading').getAttribute('aria-valuenow')),
      firstFrameMs: window.plumvaneWeb.firstFrameMs,
    }));
    assert.equal(after.loadingShown, false);
    assert.equal(after.valueNow, 100);
    assert.ok(after.firstFrameMs > 0);
    await context.close();
  });

  test('draws on a canvas that fills the screen in device pixels, and logs no errors', async (t) => {
    const pt = await openPage(suite.browser, suite.url + '?trace=1', { device: PHONE });
    await pt.waitForFirstFrame();
    const layout = await pt.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, bufferW: c.width, bufferH: c.height,
               dpr: window.devicePixelRatio, innerW: innerWidth, innerH: innerHeight };
    });
    assert.equal(layout.dpr, 3);
    assert.deepEqual([layout.left, layout.top, layout.width, layout.height], [0, 0, layout.innerW, layout.innerH]);
    // The drawing buffer: the screen's shape, at most 2 pixels per CSS pixel and 800,000 in all.
    const ratio = layout.bufferW / layout.innerW;
    assert.ok(ratio > 1 && ratio <= 2, `${ratio} buffer pixels per CSS pixel`);
    assert.ok(Math.abs(layout.bufferH - layout.innerH * ratio) <= 1, `buffer ${layout.bufferW}x${layout.bufferH} keeps the shape`);
    // (Rounding each side to whole pixels may add up to a row and a column.)
    assert.ok(layout.bufferW * layout.bufferH <= 800000 + layout.bufferW + layout.bufferH,
              `buffer ${layout.bufferW}x${layout.bufferH} within the pixel cap`);

    // Give the program a touch too: a touched page must stay free of errors as well.
    const fingers = await Fingers.on(pt);
    await fingers.tap(1, 200, 400);
    await pt.page.waitForTimeout(300);

    await pt.page.evaluate(() => {
      for (const e of [document.documentElement, document.body, document.getElementById('stage')]) e.style.background = '#ff00ff';
    });
    const shot = decodePng(await pt.page.screenshot());
    const colours = new Set();
    let notBackground = 0, samples = 0;
    for (let y = 5; y < shot.height; y += Math.floor(shot.height / 40)) {
      for (let x = 5; x < shot.width; x += Math.floor(shot.width / 20)) {
        const p = shot.pixel(x, y);
        ++samples;
        if (!near(p, PAGE_BACKGROUND, 6)) ++notBackground;
        colours.add(p.map((v) => v >> 4).join(','));
      }
    }
    t.diagnostic(`${notBackground} of ${samples} samples drawn, ${colours.size} distinct colours`);
    assert.ok(notBackground > samples / 2, 'most of the screen is drawn by the program, not the page background');
    assert.ok(colours.size >= 2, 'the frame is more than one flat colour');
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });

  test('does not scroll, select text or open a context menu, and leaves zooming to the browser', async () => {
    const pt = await openPage(suite.browser, suite.url, { device: PHONE });
    await pt.waitForFirstFrame();
    const r = await pt.page.evaluate(() => {
      const c = document.getElementById('canvas');
      window.scrollTo(0, 500);
      const fire = (target, event) => !target.dispatchEvent(event);  // true: default prevented
      const touch = new Touch({ identifier: 9, target: c, clientX: 10, clientY: 10 });
      return {
        scrollY: window.scrollY,
        scrollable: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
        viewport: document.querySelector('meta[name=viewport]').content,
        userSelect: getComputedStyle(document.body).userSelect,
        touchAction: getComputedStyle(c).touchAction,
        contextMenuPrevented: fire(c, new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
        touchMovePrevented: fire(c, new TouchEvent('touchmove', { bubbles: true, cancelable: true, touches: [touch], changedTouches: [touch] })),
        selectStartPrevented: fire(document.body, new Event('selectstart', { bubbles: true, cancelable: true })),
        pinchWheelPrevented: fire(c, new WheelEvent('wheel', { bubbles: true, cancelable: true, ctrlKey: true, deltaY: 10 })),
      };
    });
    assert.equal(r.scrollY, 0);
    assert.equal(r.scrollable, false);
    // The game takes the touches on its canvas, but the page does not forbid zooming: a
    // player who needs it keeps the browser's own zoom.
    assert.doesNotMatch(r.viewport, /user-scalable\s*=\s*(no|0)/);
    assert.doesNotMatch(r.viewport, /maximum-scale/);
    assert.equal(r.userSelect, 'none');
    assert.equal(r.touchAction, 'none');
    assert.equal(r.contextMenuPrevented, true);
    assert.equal(r.touchMovePrevented, true);
    assert.equal(r.selectStartPrevented, true);
    assert.equal(r.pinchWheelPrevented, true);
    await pt.close();
  });

  test('goes full screen on the first touch, unless told not to', async () => {
    for (const [query, expected] of [['', true], ['?fullscreen=0', false]]) {
      const pt = await openPage(suite.browser, suite.url + query, { device: PHONE });
      await pt.waitForFirstFrame();
      const fingers = await Fingers.on(pt);
      await fingers.tap(1, 200, 400);
      await pt.page.waitForTimeout(300);
      const r = await pt.page.evaluate(() => ({ fullscreen: document.fullscreenElement === document.documentElement,
                                                 width: innerWidth, height: innerHeight,
                                                 bufferW: document.getElementById('canvas').width,
                                                 ratio: window.plumvaneWeb.pixelRatio }));
      assert.equal(r.fullscreen, expected, `full screen with "${query}"`);
      assert.equal(r.bufferW, Math.round(r.width * r.ratio), 'the canvas still fits the screen');
      assert.deepEqual(pt.errors, []);
      await pt.close();
    }
  });

  test('writes no trace lines to the console without ?trace=1', async () => {
    const pt = await openPage(suite.browser, suite.url, { device: PHONE });
    await pt.waitForFirstFrame();
    await pt.page.waitForTimeout(200);
    assert.deepEqual(pt.trace, []);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('the page in a desktop window', () => {
  test('keeps a portrait canvas, centred, and follows the window when it is resized', async () => {
    const pt = await openPage(suite.browser, suite.url, { device: DESKTOP });
    await pt.waitForFirstFrame();
    const measure = () => pt.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, bufferW: c.width, bufferH: c.height };
    });
    await pt.page.mouse.click(640, 360);
    assert.equal(await pt.page.evaluate(() => document.fullscreenElement), null, 'a click does not take the window full screen');
    const wide = await measure();
    assert.equal(wide.height, 720);
    assert.ok(Math.abs(wide.width - 720 * 9 / 16) <= 1, `width ${wide.width} is 9:16 of the height`);
    assert.ok(Number.isInteger(wide.left), `left edge ${wide.left} on a whole pixel`);
    assert.equal(wide.left * 2 + wide.width, 1280, 'centred');
    assert.deepEqual([wide.bufferW, wide.bufferH], [wide.width, wide.height]);

    // Narrower than 9:16: the canvas takes the whole window.
    await pt.page.setViewportSize({ width: 360, height: 700 });
    await pt.page.waitForFunction(() => document.getElementById('canvas').width === 360);
    const tall = await measure();
    assert.deepEqual([tall.left, tall.top, tall.width, tall.height, tall.bufferW, tall.bufferH], [0, 0, 360, 700, 360, 700]);
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});

describe('the shape of the screen', () => {
  // Upright screens up to 3:4 are filled; a wider one gets a column with the sky beside it;
  // a phone on its side is asked to turn back, a desktop window keeps its column.
  const SKY = 'rgb(143, 195, 238)';
  const cases = [
    { name: 'a 3:4 tablet, upright', size: [600, 800], touch: true, canvas: [600, 800], turned: false },
    { name: 'a 9:19.5 phone, upright', size: [360, 780], touch: true, canvas: [360, 780], turned: false },
    { name: 'an upright window wider than 3:4', size: [700, 800], touch: false, canvas: [600, 800], turned: false },
    { name: 'a phone on its side', size: [844, 390], touch: true, canvas: null, turned: true },
    { name: 'a desktop window', size: [1280, 720], touch: false, canvas: [405, 720], turned: false },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const device = { viewport: { width: c.size[0], height: c.size[1] }, deviceScaleFactor: 1, isMobile: c.touch, hasTouch: c.touch };
      const pt = await openPage(suite.browser, suite.url, { device });
      // On its side the game waits, paused, behind the screen that asks to turn the phone.
      if (!c.turned) await pt.waitForFirstFrame();
      else await pt.page.waitForFunction(() => window.plumvaneWeb.turned === true);
      const shown = () => pt.page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        const turn = document.getElementById('turn');
        return { canvas: [r.width, r.height], left: r.left, turned: !turn.hidden, flag: window.plumvaneWeb.turned,
                 title: turn.querySelector('.title').textContent, background: getComputedStyle(document.body).backgroundColor };
      });
      const s = await shown();
      assert.equal(s.turned, c.turned, 'the "turn your phone" screen');
      assert.equal(s.flag, c.turned);
      assert.equal(s.background, SKY, 'beside the game: its sky');
      if (c.canvas) {
        // (Centred on a whole pixel, a column may lose one.)
        assert.ok(Math.abs(s.canvas[0] - c.canvas[0]) <= 1 && s.canvas[1] === c.canvas[1], `canvas ${s.canvas}`);
        assert.equal(s.left * 2 + s.canvas[0], c.size[0], 'centred');
      }
      if (c.turned) {
        assert.equal(s.title, 'Turn your phone');
        // Turned upright again, the game is back.
        await pt.page.setViewportSize({ width: c.size[1], height: c.size[0] });
        await pt.page.waitForFunction(() => document.getElementById('turn').hidden);
        await pt.waitForFirstFrame();
        assert.deepEqual((await shown()).canvas, [c.size[1], c.size[0]]);
      }
      assert.deepEqual(pt.errors, []);
      await pt.close();
    });
  }
});
