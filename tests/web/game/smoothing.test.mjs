// Smoothed edges (a multisampled drawing buffer) are asked for only where they are cheap: on a
// screen of under 2 device pixels per CSS pixel, drawn by a GPU. Where the browser draws WebGL
// on the CPU (it reports a major performance caveat, or its renderer is a software
// rasteriser's) the game's context is made without them. Headless Chromium here draws with
// SwiftShader and reports no caveat, so the other cases are shown by giving the page a GPU's
// renderer name, and a browser that refuses a context with a caveat.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PHONE } from '../harness/browser.mjs';
import { openPage } from '../harness/page.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);
const AT_1X = { ...PHONE, deviceScaleFactor: 1 };

// Runs in the page before its scripts: the browser it pretends to be.
function pretend({ gpuName, caveat }) {
  const UNMASKED_RENDERER_WEBGL = 0x9246;
  if (gpuName) {
    const getParameter = WebGL2RenderingContext.prototype.getParameter;
    WebGL2RenderingContext.prototype.getParameter = function (name) {
      return name === UNMASKED_RENDERER_WEBGL ? gpuName : getParameter.call(this, name);
    };
  }
  if (caveat) {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, attributes, ...rest) {
      if (kind === 'webgl2' && attributes && attributes.failIfMajorPerformanceCaveat) return null;
      return getContext.call(this, kind, attributes, ...rest);
    };
  }
}

function gameContext(page) {
  return page.evaluate(() => {
    // A canvas that has a context hands back that one, whatever is asked.
    const gl = document.getElementById('canvas').getContext('webgl2');
    return { probe: window.plumvaneWeb.webgl, antialias: gl.getContextAttributes().antialias,
             samples: gl.getParameter(gl.SAMPLES) };
  });
}

describe('smoothed edges follow what draws WebGL', () => {
  const cases = [
    { name: 'software rasteriser by its name, 1x', device: AT_1X, pretend: {},
      software: true, caveat: false, renderer: /SwiftShader/, smoothing: false },
    { name: 'GPU, 1x', device: AT_1X, pretend: { gpuName: 'ANGLE (Test GPU, OpenGL ES 3.2)' },
      software: false, caveat: false, renderer: /Test GPU/, smoothing: true },
    { name: 'GPU behind a major performance caveat, 1x', device: AT_1X,
      pretend: { gpuName: 'ANGLE (Test GPU, OpenGL ES 3.2)', caveat: true },
      software: true, caveat: true, renderer: /Test GPU/, smoothing: false },
    { name: 'GPU, 3x', device: PHONE, pretend: { gpuName: 'ANGLE (Test GPU, OpenGL ES 3.2)' },
      software: false, caveat: false, renderer: /Test GPU/, smoothing: false },
  ];
  for (const c of cases) {
    test(`${c.name}: ${c.smoothing ? 'smoothed' : 'not smoothed'}`, async () => {
      const pt = await openPage(suite.browser, suite.url, { device: c.device, init: pretend, initArg: c.pretend });
      await pt.waitForFirstFrame();
      const r = await gameContext(pt.page);
      assert.equal(r.probe.software, c.software, 'drawn in software');
      assert.equal(r.probe.caveat, c.caveat, 'caveat reported');
      assert.match(r.probe.renderer, c.renderer);
      assert.equal(r.antialias, c.smoothing, 'the context is multisampled');
      assert.equal(r.samples > 0, c.smoothing, `${r.samples} samples per pixel`);
      assert.deepEqual(pt.errors, []);
      await pt.close();
    });
  }
});
