// Headless Chromium for the browser tests: Debian's chromium (the one on PATH) through
// playwright-core, drawing WebGL 2 with SwiftShader, so no GPU and no display are needed.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { chromium } from 'playwright-core';

export function chromiumPath() {
  if (process.env.PLUMVANE_CHROMIUM) return process.env.PLUMVANE_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
}

export const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;

function launchOptions() {
  const executablePath = chromiumPath();
  if (!executablePath || !existsSync(executablePath)) throw new Error('chromium is not installed (scripts/setup-deps.sh --web)');
  return {
    executablePath,
    headless: true,
    // The sandbox cannot start as root; anywhere else it stays on.
    chromiumSandbox: !isRoot,
    args: [
      '--use-gl=swiftshader',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  };
}

export async function launchBrowser() {
  return chromium.launch(launchOptions());
}

// A browser with an ordinary profile in `userDataDir` (a fresh folder), as one context with
// `device`'s screen: the browser treats a context of launchBrowser() as a private window,
// where it offers no installing.
export async function launchProfile(userDataDir, device) {
  return chromium.launchPersistentContext(userDataDir, { ...launchOptions(), ...device });
}

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each, touch screen.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A desktop window, wider than tall, with a mouse.
export const DESKTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// Headless Chromium lets audio start without a gesture, whatever --autoplay-policy says
// (and counts the test's navigation as the user's activation). Run in a page
// (addInitScript), this gives it a phone's rule instead: an AudioContext stays suspended,
// and resume() does nothing, until a real input event that lets a phone start audio.
export function phoneAutoplayPolicy() {
  let activated = false;
  for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend', 'click']) {
    window.addEventListener(type, (e) => { if (e.isTrusted) activated = true; }, { capture: true });
  }
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      if (!activated) super.suspend();
    }
    resume() {
      return activated ? super.resume() : Promise.resolve();
    }
  };
  window.webkitAudioContext = window.AudioContext;
}
