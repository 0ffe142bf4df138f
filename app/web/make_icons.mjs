#!/usr/bin/env node
// Draws the page's app icons at build time: node make_icons.mjs OUT_DIR SIZE...
// writes OUT_DIR/icon-SIZE.png for each size.
//
// The picture is the game's own look, made from shapes (no image files): the sky, the white
// track running into the distance between its purple rails, a coin and the blue runner.
// Each pixel is sampled 4 x 4 times, so the edges are smooth at every size. PNGs are written
// here with node's zlib; the same sizes always give the same bytes.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { deflateSync } from 'node:zlib';

const SKY_TOP = [0x8f, 0xc3, 0xee];
const SKY_BOTTOM = [0xc9, 0xe3, 0xf7];
const TRACK = [0xfa, 0xfa, 0xff];
const RAIL = [0xa8, 0x8c, 0xf0];
const RAIL_SHADE = [0x5c, 0x44, 0x9a];
const RUNNER = [0x2f, 0x7d, 0xf2];
const RUNNER_LIGHT = [0x5a, 0xa8, 0xff];
const COIN = [0xff, 0xcc, 0x33];
const COIN_RIM = [0xd8, 0x96, 0x1c];

// The colour at (u, v), both 0..1 from the top-left; null outside the icon's rounded square.
function colourAt(u, v) {
  const r = 0.2;
  const dx = Math.max(Math.abs(u - 0.5) - (0.5 - r), 0);
  const dy = Math.max(Math.abs(v - 0.5) - (0.5 - r), 0);
  if (dx * dx + dy * dy > r * r) return null;
  const sky = SKY_TOP.map((c, i) => c + (SKY_BOTTOM[i] - c) * v);
  // The track: a trapezoid from the horizon (v 0.3) to the bottom edge, rails on its sides.
  if (v > 0.3) {
    const t = (v - 0.3) / 0.7;
    const half = 0.06 + t * 0.5;
    const railWidth = 0.012 + t * 0.06;
    const off = Math.abs(u - 0.5);
    if (off < half) {
      // The runner: a capsule standing on the track.
      const cx = 0.5, top = 0.5, bottom = 0.86, radius = 0.13;
      const cy = Math.min(Math.max(v, top + radius), bottom - radius);
      const d = Math.hypot(u - cx, v - cy);
      if (d < radius) {
        // Lit from the left: lighter towards that side.
        const k = Math.min(Math.max((cx - u) / radius, 0), 1) * 0.8;
        return RUNNER.map((c, i) => c + (RUNNER_LIGHT[i] - c) * k);
      }
      // Its shadow on the track.
      if (Math.hypot((u - cx) / 1.6, (v - 0.87) * 3) < radius * 0.9) return [0xd6, 0xd8, 0xe8];
      // A coin further up the track.
      const coin = Math.hypot(u - 0.5, (v - 0.4) * 1.1);
      if (coin < 0.055) return coin < 0.04 ? COIN : COIN_RIM;
      return TRACK;
    }
    if (off < half + railWidth) return RAIL;
    if (off < half + railWidth * 1.6) return RAIL_SHADE;
  }
  return sky;
}

function drawIcon(size) {
  const n = 4;
  const rgba = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < n; ++sy) {
        for (let sx = 0; sx < n; ++sx) {
          const c = colourAt((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size);
          if (!c) continue;
          r += c[0]; g += c[1]; b += c[2]; a += 1;
        }
      }
      const o = (y * size + x) * 4;
      if (a > 0) {
        rgba[o] = Math.round(r / a);
        rgba[o + 1] = Math.round(g / a);
        rgba[o + 2] = Math.round(b / a);
      }
      rgba[o + 3] = Math.round((a / (n * n)) * 255);
    }
  }
  return rgba;
}

const CRC_TABLE = new Uint32Array(256).map((_, k) => {
  let c = k;
  for (let i = 0; i < 8; ++i) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

export function encodePng(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const [outDir, ...sizes] = process.argv.slice(2);
if (!outDir || sizes.length === 0 || sizes.some((s) => !/^[0-9]+$/.test(s) || Number(s) < 16 || Number(s) > 1024)) {
  console.error('usage: node make_icons.mjs OUT_DIR SIZE... (sizes 16..1024)');
  process.exit(2);
}
for (const s of sizes) {
  const size = Number(s);
  writeFileSync(path.join(outDir, `icon-${size}.png`), encodePng(size, drawIcon(size)));
}
