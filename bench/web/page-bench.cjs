// The web page's speed in headless Chromium on this machine: how long the
// page takes to be ready after it starts loading, both halftone commands of a
// 1024 x 1024 photo-like picture inside the page (the fastest of ten runs,
// as halftone_bench runs them natively), a step key to its repaint at 4096 x
// 4096, and the file's size, plain and gzipped.
//   node bench/web/page-bench.cjs build-web/web/halftone.html
// (puppeteer-core from web/browser-test: run npm ci there first.)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require(path.join(__dirname, '../../web/browser-test/node_modules/puppeteer-core'));

const html = path.resolve(process.argv[2] || 'build-web/web/halftone.html');

// halftone_bench's photo-like picture (bench/HalftoneBench.cpp), as RGBA.
function photoLike(width, height) {
  const channel = (x, y, salt) => {
    let h = (Math.imul(x, 73856093) ^ Math.imul(y, 19349663) ^ Math.imul(salt, 83492791)) >>> 0;
    h = (h ^ (h >>> 13)) >>> 0;
    h = Math.imul(h, 0x5bd1e995) >>> 0;
    h = (h ^ (h >>> 15)) >>> 0;
    const noise = (h % 25) - 12;
    const gradient = Math.trunc((Math.trunc(x * 255 / width) + Math.trunc(y * 255 / height)) / 2);
    const blob = ((Math.trunc(x / 97) + Math.trunc(y / 61) + salt) % 3) * 50 - 50;
    return Math.max(0, Math.min(255, gradient + blob + noise));
  };
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0, i = 0; y < height; ++y)
    for (let x = 0; x < width; ++x, i += 4) {
      rgba[i] = channel(x, y, 2);
      rgba[i + 1] = channel(x, y, 1);
      rgba[i + 2] = channel(x, y, 0);
      rgba[i + 3] = 255;
    }
  return rgba;
}

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'halftone-bench-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage();
    await page.exposeFunction('photoLike', (w, h) => Buffer.from(photoLike(w, h)).toString('base64'));
    const readies = [];
    for (let i = 0; i < 3; ++i) {
      await page.goto(`file://${html}`);
      await page.waitForSelector('body[data-ready="true"]');
      // Milliseconds from the start of the navigation to the page answering.
      readies.push(await page.evaluate(() => performance.now()));
    }
    const halftones = await page.evaluate(async () => {
      const bytes = Uint8Array.from(atob(await window.photoLike(1024, 1024)), (c) => c.charCodeAt(0));
      await call('openPixels', 1024, 1024, bytes);
      return JSON.parse(await call('benchHalftones', 10));
    });
    const stepKey = await page.evaluate(async () => {
      const bytes = Uint8Array.from(atob(await window.photoLike(4096, 4096)), (c) => c.charCodeAt(0));
      await call('openPixels', 4096, 4096, bytes);
      const made = JSON.parse(await call('makeHalftones'));
      await call('traceSteps');
      page.picture = made;
      document.getElementById('work').hidden = false;
      await goToPixel(2000, 2000);
      // Each key at a moment of its own against the screen's frames (a
      // random wait first), as a person's keys come: its work (the state
      // replayed, the view drawn), and from the key to the frame that shows
      // it (the next animation frame after the work, then its paint).
      const work = [], frames = [];
      const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
      }));
      for (let i = 0; i < 41; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 20 + Math.random() * 17));
        const start = performance.now();
        document.dispatchEvent(new KeyboardEvent('keydown', {key: i % 2 ? 'ArrowRight' : 'ArrowDown'}));
        await page.idle();
        work.push(performance.now() - start);
        await afterPaint();
        frames.push(performance.now() - start);
      }
      const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
      const ninetieth = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length * 0.9)];
      const round = (t) => Math.round(t * 10) / 10;
      return {work_median: round(median(work)), work_90th: round(ninetieth(work)), work_worst: round(Math.max(...work)),
        frame_median: round(median(frames)), frame_90th: round(ninetieth(frames)),
        frame_worst: round(Math.max(...frames))};
    });
    const bytes = fs.readFileSync(html);
    const figures = {
      page_ready_ms: readies.map((r) => Math.round(r)),
      matrix_1024x1024_ms: +halftones.matrix_ms.toFixed(2),
      pixel_color_1024x1024_ms: +halftones.pixel_color_ms.toFixed(2),
      step_key_4096x4096_ms: stepKey,
      file_bytes: bytes.length,
      file_bytes_gzipped: zlib.gzipSync(bytes, {level: 9}).length,
    };
    console.log(JSON.stringify(figures, null, 1));
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
})();
