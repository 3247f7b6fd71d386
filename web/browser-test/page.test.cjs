// The page in the system's Chromium, headless, driven as a person would:
// a sample chosen, a BMP opened through the file picker, both canvases read
// back against halftone-cli's halftones, real key presses each landing on
// the state halftone-cli's steps gives, a bad file's message, a picture
// beyond the limit refused. Saves a screenshot of the page for the README.
//   node page.test.cjs HALFTONE_CLI HALFTONE_HTML [SCREENSHOT]
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const puppeteer = require('puppeteer-core');

const [cli, html, screenshot] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!cli || !html) {
  console.error('usage: node page.test.cjs HALFTONE_CLI HALFTONE_HTML [SCREENSHOT]');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'halftone-page-'));

function run(...args) {
  return execFileSync(cli, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 28});
}

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  return {width: +header[1], height: +header[2], rgb: bytes.subarray(header[0].length)};
}

// halftone-cli's halftone of bmp by command, as RGB bytes.
function cliPicture(command, bmp) {
  const out = path.join(work, `${path.basename(bmp)}-${command}.ppm`);
  run(command, bmp, out);
  return readPpm(out);
}

// halftone-cli steps --json at (x, y): the step the view should show there.
function cliStep(bmp, x, y) {
  return JSON.parse(run('steps', '--json', bmp, `${x}`, `${y}`));
}

let browser, page, log = [];

test.before(async () => {
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(work, 'profile'),
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--window-size=1280,1000'],
    defaultViewport: {width: 1280, height: 1000},
  });
  page = await browser.newPage();
  page.on('console', (message) => log.push(`console: ${message.text()}`));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  const started = Date.now();
  await page.goto(`file://${html}`);
  await page.waitForSelector('body[data-ready="true"]', {timeout: 30000});
  console.log(`# page ready ${Date.now() - started} ms after it started loading`);
});

test.after(async () => {
  if (browser) await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
});

test.afterEach((t) => {
  if (log.length) console.log(log.map((l) => `# ${l}`).join('\n'));
  log = [];
});

// Waits until the page has worked out the picture whose status starts so.
async function waitForPicture(describe) {
  await page.waitForFunction((d) => !document.getElementById('work').hidden &&
    document.getElementById('status').textContent.startsWith(d) && !page.busy, {timeout: 60000}, describe);
}

async function canvasRgb(id) {
  const data = await page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < rgba.length; i += 4) binary += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return {width: canvas.width, height: canvas.height, rgb: btoa(binary)};
  }, id);
  return {width: data.width, height: data.height, rgb: Buffer.from(data.rgb, 'base64')};
}

async function assertCanvasesEqualCli(bmp) {
  for (const [id, command] of [['matrix', 'matrix'], ['pixelColor', 'pixel'], ['difference', 'compare']]) {
    const expected = cliPicture(command, bmp);
    const shown = await canvasRgb(id);
    assert.deepStrictEqual([shown.width, shown.height], [expected.width, expected.height], `${id}: size`);
    assert.ok(shown.rgb.equals(expected.rgb), `${id}: the canvas equals halftone-cli ${command}`);
  }
}

// The step view's state once the module has answered every key and click
// so far (it works on a thread of its own).
async function stateAt() {
  return page.evaluate(async () => {
    await page.idle();
    return page.state;
  });
}

async function press(key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
  await page.evaluate(() => page.idle());
}

async function openThroughPicker(file) {
  const picker = await page.$('#picker');
  await picker.uploadFile(file);
}

test('a sample chosen from 示範圖 shows both halftones and the difference as halftone-cli makes them', async () => {
  const bmp = path.join(work, 'chart.bmp');
  run('sample', 'chart', bmp);
  const options = await page.$$eval('#samples option', (all) => all.map((o) => o.textContent));
  assert.ok(options.includes('測試圖（800 × 600）'), options.join(', '));
  await page.select('#samples', 'chart');
  await waitForPicture('測試圖');
  await assertCanvasesEqualCli(bmp);
  const captions = await page.$$eval('#pictures figcaption', (all) => all.map((c) => c.textContent));
  assert.deepStrictEqual(captions, ['Matrix 結果', 'TBitmap 結果', '差異：逐點']);
});

test('the step view\'s keys land on the states halftone-cli\'s steps gives', async () => {
  const bmp = path.join(work, 'chart.bmp');
  const compare = JSON.parse(run('compare', '--json', bmp, path.join(work, 'c.ppm')));
  const [dx, dy] = compare.first_divergence;
  await page.click('#steps h2');
  await page.evaluate(() => goToPixel(0, 0));
  // Each key, the pixel it must land on.
  const wrapAfter = (x, y) => {
    const lines = run('steps', '--json', '--count', '20000', bmp, `${x}`, `${y}`).trim().split('\n').slice(1);
    const found = lines.map((l) => JSON.parse(l)).find((s) => s.pixel_color.shares.some((sh) => sh.wrap !== 'none'));
    return {x: found.x, y: found.y};
  };
  const keys = [
    {key: 'ArrowRight', at: {x: 1, y: 0}},
    {key: 'ArrowRight', at: {x: 2, y: 0}},
    {key: 'ArrowDown', at: {x: 2, y: 1}},
    {key: 'ArrowLeft', at: {x: 1, y: 1}},
    {key: 'ArrowUp', at: {x: 1, y: 0}},
    {key: 'KeyD', at: {x: dx, y: dy}},
    {key: 'KeyW', at: wrapAfter(dx, dy)},
  ];
  for (const {key, at} of keys) {
    await press(key);
    const state = await stateAt();
    assert.deepStrictEqual(state.step.at, at, `${key}`);
    const expected = cliStep(bmp, at.x, at.y);
    assert.strictEqual(state.step.matrix.value, expected.matrix.value, `${key}: the matrix value read`);
    assert.strictEqual(state.step.pixel_color.red, expected.pixel_color.red, `${key}: the red byte read`);
    assert.strictEqual(state.step.matrix.white, expected.matrix.white, `${key}: the matrix decision`);
    assert.strictEqual(state.step.pixel_color.white, expected.pixel_color.white, `${key}: the pixel decision`);
  }
  // At the first divergence the red byte's sum carries: the window's words,
  // worked out by hand (178 + 79 = 257, stored 1, green 178 → 179).
  await press('KeyD');
  assert.strictEqual(await page.$eval('#stepLine', (e) => e.textContent),
    'TBitmap：紅 178 + 79 = 257 → 超過 255，存成 1，綠 178 → 179（進位）；' +
    '判斷讀到 1 ≤ 128 → 黑，誤差 1　｜　Matrix：178 + 79 = 257 > 128 → 白，誤差 2');
  await press('KeyW');
  // The header says where the view stands and where the two first part.
  const header = await page.$eval('#stepHeader', (e) => e.textContent);
  assert.ok(header.includes(`第一個分歧 (${dx}, ${dy})`), header);
  // Shift+W goes back to the wrap before, here the first divergence's own
  // wrapped share or one before it: never past the pixel W came from.
  const wrapped = await stateAt();
  await press('KeyW', 'Shift');
  const back = await stateAt();
  assert.ok(back.index < wrapped.index, 'Shift+W goes back');
  // Space plays: the pixel in turn moves on by itself until Space again.
  const before = (await stateAt()).index;
  await press('Space');
  await page.waitForFunction((i) => page.state.index >= i + 2, {timeout: 10000}, before);
  await press('Space');
  assert.strictEqual(await page.evaluate(() => page.timer), null, 'Space stops the play');
  const line = await page.$eval('#stepHeader', (e) => e.textContent);
  assert.ok(line.includes('暫停；播放時每秒 5 步'), line);
});

test('a click on a picture or on a cell pins it and takes the step view there; A, Enter and Esc as the window\'s', async () => {
  // The view opened at its anchor, the first step that gives a wrapped
  // share: (559, 1) in the chart.
  const header = async () => {
    await stateAt();
    return page.$eval('#stepHeader', (e) => e.textContent);
  };
  assert.ok((await header()).includes('錨點 (559, 1)：第一個溢位'), await header());
  // The difference map at 100 %: the pixel under the click.
  const box = await (await page.$('#difference')).boundingBox();
  await page.mouse.click(box.x + 300.5, box.y + 20.5);
  assert.deepStrictEqual((await stateAt()).step.at, {x: 300, y: 20});
  assert.ok((await header()).includes('錨點 (300, 20)：釘選的點'), await header());
  // Each picture marks the pinned pixel: the mark's square is the pixel's (at
  // 100 %), its frame and arms drawn outside it.
  const pinBoxes = () => page.$$eval('#pictures .pin', (all) => all.map((pin) => {
    if (pin.hidden) return null;
    const box = pin.getBoundingClientRect(), canvas = pin.parentElement.querySelector('canvas').getBoundingClientRect();
    return [box.left - canvas.left, box.top - canvas.top, box.width, box.height];
  }));
  assert.deepStrictEqual(await pinBoxes(), [[300, 20, 1, 1], [300, 20, 1, 1], [300, 20, 1, 1]]);
  // The cell right of the pixel in turn, in the TBitmap grid.
  const grid = await page.evaluate(() => page.grid);
  const state = await stateAt();
  const canvas = await (await page.$('#stepCanvas')).boundingBox();
  const column = state.step.at.x + 1 - state.area.left, row = state.step.at.y - state.area.top;
  await page.mouse.click(canvas.x + grid.lefts[1] + (column + 0.5) * grid.cell,
    canvas.y + grid.top + (row + 0.5) * grid.cell);
  assert.deepStrictEqual((await stateAt()).step.at, {x: 301, y: 20});
  // A goes back to the anchor from wherever the view went; Backspace
  // retraces that jump.
  await press('ArrowDown');
  await press('ArrowRight');
  await press('KeyA');
  assert.deepStrictEqual((await stateAt()).step.at, {x: 301, y: 20});
  await press('Backspace');
  assert.deepStrictEqual((await stateAt()).step.at, {x: 302, y: 21});
  // Enter pins the pixel in turn; Esc lets go and the anchor falls back.
  await press('Enter');
  assert.ok((await header()).includes('錨點 (302, 21)：釘選的點'), await header());
  await press('KeyD');
  await press('KeyA');
  assert.deepStrictEqual((await stateAt()).step.at, {x: 302, y: 21});
  await press('Escape');
  assert.ok((await header()).includes('錨點 (559, 1)：第一個溢位'), await header());
  assert.deepStrictEqual(await pinBoxes(), [null, null, null], 'no pin marked once let go');
  await press('KeyA');
  assert.deepStrictEqual((await stateAt()).step.at, {x: 559, y: 1});
});

// The pixels where halftone-cli's two halftones of bmp differ, in the
// commands' order.
function differingPixels(bmp) {
  const matrix = cliPicture('matrix', bmp), pixel = cliPicture('pixel', bmp);
  const places = [];
  for (let i = 0; i < matrix.width * matrix.height; ++i)
    if (matrix.rgb[3 * i] !== pixel.rgb[3 * i]) places.push({x: i % matrix.width, y: Math.floor(i / matrix.width)});
  return places;
}

// The pixel whose step gave (x, y) its first wrapped share, from steps --json.
function giverOfWrap(bmp, x, y, from) {
  const lines = run('steps', '--json', '--count', '2000', bmp, `${from.x}`, `${from.y}`).trim().split('\n');
  const giver = lines.map((l) => JSON.parse(l)).find((step) =>
    step.pixel_color.shares.some((share) => share.x === x && share.y === y && share.wrap !== 'none'));
  return {x: giver.x, y: giver.y};
}

test('N, Shift+N, C and Backspace move by cause as halftone-cli\'s facts say', async () => {
  const bmp = path.join(work, 'chart.bmp');
  const differing = differingPixels(bmp);
  const inspect = (p) => JSON.parse(run('inspect', '--json', bmp, `${p.x}`, `${p.y}`));
  const downstream = differing.find((p) => inspect(p).cause.kind === 'upstream_wrap');
  const wrapped = {x: inspect(downstream).cause.at[0], y: inspect(downstream).cause.at[1]};
  const giver = giverOfWrap(bmp, 560, 1, {x: 540, y: 0});
  const upstream = giverOfWrap(bmp, wrapped.x, wrapped.y, {x: 0, y: Math.max(0, wrapped.y - 1)});
  // N from the first pixel visits every differing pixel up to there, in order.
  const toDownstream = differing.slice(0, differing.indexOf(downstream) + 1).map((at) => ({key: 'KeyN', at}));
  await page.click('#steps h2');
  // Each key, the pixel it must land on.
  const keys = [
    {key: 'KeyD', at: {x: 560, y: 1}},
    {key: 'KeyN', at: differing[1]},
    {key: 'KeyN', at: differing[2]},
    {key: 'KeyN', modifier: 'Shift', at: differing[1]},
    {key: 'KeyN', modifier: 'Shift', at: differing[0]},
    {key: 'KeyC', at: giver},
    {key: 'Backspace', at: differing[0]},
    {key: 'Backspace', at: differing[1]},
    {key: 'ArrowUp', at: {x: differing[1].x, y: 0}},
    {key: 'ArrowLeft', at: {x: differing[1].x - 1, y: 0}},
    {key: 'ArrowLeft', at: {x: differing[1].x - 2, y: 0}},
    {key: 'KeyD', at: differing[0]},
    {key: 'ArrowLeft', at: {x: 559, y: 1}},
    {key: 'ArrowUp', at: {x: 559, y: 0}},
    {key: 'ArrowUp', at: {x: 559, y: 0}},
  ];
  const check = async ({key, modifier, at}) => {
    await press(key, modifier);
    const state = await stateAt();
    assert.deepStrictEqual(state.step.at, at, `${modifier ? modifier + '+' : ''}${key}`);
    const expected = cliStep(bmp, at.x, at.y);
    assert.strictEqual(state.step.matrix.white, expected.matrix.white, `${key}: the matrix decision`);
    assert.strictEqual(state.step.pixel_color.white, expected.pixel_color.white, `${key}: the pixel decision`);
  };
  for (const row of keys) await check(row);
  // From the first pixel: N to the downstream difference, C to the wrap
  // upstream of it, C to the step that gave that wrap; Backspace back.
  await page.evaluate(() => goToPixel(0, 0));
  for (const row of toDownstream) await check(row);
  await check({key: 'KeyC', at: wrapped});
  await check({key: 'KeyC', at: upstream});
  await check({key: 'Backspace', at: wrapped});
  await check({key: 'Backspace', at: downstream});
  await check({key: 'Backspace', at: differing[differing.indexOf(downstream) - 1]});
  // The header counts the differing dots by cause (wraps --json's 17,805
  // own and 103,462 upstream of 121,267, to one decimal).
  const header = await page.$eval('#stepHeader', (e) => e.textContent);
  assert.ok(header.includes('全圖 121,267 點不同：自身溢位 14.7 %，上游溢位 85.3 %，上游無溢位 0.0 %'), header);
  const keyLine = await page.$eval('#keyLine', (e) => e.textContent);
  for (const words of ['N／Shift+N 下／上一個不同點', 'C 到原因', 'Backspace 跳回'])
    assert.ok(keyLine.includes(words), keyLine);
});

test('the step view is the window\'s drawing: a carry\'s arrow, the table\'s marks and key on the canvas', async () => {
  // The canvas's colours in a rectangle given in CSS pixels, counted in its
  // top and bottom halves.
  const colorsIn = (left, top, width, height) => page.evaluate((l, t, w, h) => {
    const canvas = document.getElementById('stepCanvas');
    const ratio = canvas.width / canvas.clientWidth;
    const data = canvas.getContext('2d').getImageData(Math.round(l * ratio), Math.round(t * ratio),
      Math.max(1, Math.round(w * ratio)), Math.max(1, Math.round(h * ratio)));
    const count = {};
    const half = data.height / 2;
    for (let i = 0; i < data.data.length; i += 4) {
      const color = `rgb(${data.data[i]},${data.data[i + 1]},${data.data[i + 2]})`;
      const row = Math.floor(i / 4 / data.width);
      count[color] = count[color] || {top: 0, bottom: 0};
      count[color][row < half ? 'top' : 'bottom'] += 1;
    }
    return count;
  }, left, top, width, height);
  const carry = 'rgb(0,90,181)', borrow = 'rgb(204,51,0)', anchorGold = 'rgb(255,187,0)';
  const cellBox = async (side, x, y) => {
    const grid = await page.evaluate(() => page.grid), state = await stateAt();
    return [grid.lefts[side] + (x - state.area.left) * grid.cell, grid.top + (y - state.area.top) * grid.cell, grid.cell];
  };
  // At (559, 1), which gives (560, 1) a carried share: the TBitmap arrow's
  // head, between the two cells, in the carry's colour; the Matrix one in
  // the shares' grey, no carry there.
  await page.evaluate(() => goToPixel(559, 1));
  const [left, top, cell] = await cellBox(1, 559, 1);
  const head = await colorsIn(left + cell * 1.02, top + cell * 0.42, cell * 0.12, cell * 0.16);
  assert.ok(head[carry] && head[carry].top + head[carry].bottom > 4, JSON.stringify(head));
  const [matrixLeft] = await cellBox(0, 559, 1);
  const matrixHead = await colorsIn(matrixLeft + cell * 1.02, top + cell * 0.42, cell * 0.12, cell * 0.16);
  assert.ok(!matrixHead[carry] && matrixHead['rgb(128,128,128)'], JSON.stringify(matrixHead));
  // The drawing's own commands put it there: the arrow's head a triangle
  // with its point 0.66 of a cell right of the cell's middle.
  const heads = await page.evaluate(() => page.drawing.commands.filter((c) => c[0] === 'P' && c[1] === '#005ab5'));
  assert.ok(heads.some((c) => c.length === 8 && Math.abs(c[2] - (left + cell * 1.16)) < 0.02 &&
    Math.abs(c[3] - (top + cell / 2)) < 0.02), JSON.stringify(heads));
  // At the first divergence (560, 1), which received the carry: the ▼ in
  // its TBitmap cell's top-left, no borrow; the anchor's ● in (559, 1)'s
  // bottom-left.
  await press('KeyD');
  const divergence = await colorsIn(...await cellBox(1, 560, 1), (await cellBox(1, 560, 1))[2]);
  assert.ok(divergence[carry] && divergence[carry].top > 0 && divergence[carry].bottom === 0, JSON.stringify(divergence));
  assert.ok(!divergence[borrow], 'no borrow');
  const [anchorLeft, anchorTop] = await cellBox(1, 559, 1);
  const anchor = await colorsIn(anchorLeft, anchorTop, cell, cell);
  assert.ok(anchor[anchorGold] && anchor[anchorGold].bottom > 0 && !anchor[anchorGold].top, JSON.stringify(anchor));
  // The key line drawn is the table's marks, then the keys.
  const texts = await page.evaluate(() => page.drawing.commands.filter((c) => c[0] === 'T').map((c) => c[3]).join('　'));
  assert.ok(texts.includes('▲ 借位　▼ 進位　■ 負色　● 錨點　□ 輪到的點　→ 分送　→ 下一點'), texts);
  for (const words of ['A 回錨點', 'Enter 或點一下 釘選', 'Esc 放開', 'N／Shift+N 下／上一個不同點', 'C 到原因'])
    assert.ok(texts.includes(words), words);
});

test('a BMP opened through the file picker shows halftone-cli\'s halftones', async () => {
  const bmp = path.join(work, 'bands.bmp');
  run('sample', 'bands', bmp);
  await openThroughPicker(bmp);
  await waitForPicture('bands.bmp');
  await assertCanvasesEqualCli(bmp);
  // The step view opens at the new picture's anchor, its first step that
  // gives a wrapped share.
  const lines = run('steps', '--json', '--count', '100000', bmp, '0', '0').trim().split('\n').map((l) => JSON.parse(l));
  const wrap = lines.find((s) => s.pixel_color.shares.some((share) => share.wrap && share.wrap !== 'none'));
  assert.deepStrictEqual((await stateAt()).step.at, {x: wrap.x, y: wrap.y});
});

test('a PNG dropped on the page goes through the browser\'s decoder to the same halftones', async () => {
  const bmp = path.join(work, 'grey-ramp.bmp');
  run('sample', 'grey-ramp', bmp);
  const png = path.join(work, 'grey-ramp.png');
  run('convert', bmp, png);
  const bytes = fs.readFileSync(png).toString('base64');
  await page.evaluate((base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], 'grey-ramp.png', {type: 'image/png'}));
    document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, bytes);
  await waitForPicture('grey-ramp.png');
  await assertCanvasesEqualCli(png);
});

test('a bad file gets the loader\'s message; a picture beyond the limit is refused', async () => {
  const good = path.join(work, 'bands.bmp');
  const bad = path.join(work, 'cut.bmp');
  fs.writeFileSync(bad, fs.readFileSync(good).subarray(0, 20));
  await openThroughPicker(bad);
  await page.waitForFunction(() => !document.getElementById('message').hidden, {timeout: 20000});
  assert.strictEqual(await page.$eval('#message', (e) => e.textContent), 'Stream read error.');
  const header = Buffer.alloc(54);
  header.write('BM', 0, 'latin1');
  header.writeUInt32LE(54, 10);
  header.writeUInt32LE(40, 14);
  header.writeInt32LE(5000, 18);
  header.writeInt32LE(5000, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);
  const large = path.join(work, 'large.bmp');
  fs.writeFileSync(large, header);
  await openThroughPicker(large);
  await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('這張圖有'),
    {timeout: 20000});
  assert.strictEqual(await page.$eval('#message', (e) => e.textContent),
    '這張圖有 5000 × 5000 像素，太大了：網頁版最多處理 4096 × 4096 = 16,777,216 像素，每邊最多 16384 像素。請先把圖縮小。');
});

test('the page answers while the module works on a picture at the limit', async () => {
  // 4096 x 4096, a grey ramp made in the page: both halftones, the trace and
  // the causes take seconds, on the module's own thread.
  const opened = page.evaluate(() => openWith('limit', () => {
    const width = 4096, height = 4096, rgba = new Uint8Array(width * height * 4);
    for (let y = 0, i = 0; y < height; ++y)
      for (let x = 0; x < width; ++x, i += 4) rgba.fill((x + y) >> 5, i, i + 3).fill(255, i + 3, i + 4);
    return call('openPixels', width, height, rgba);
  }));
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('計算兩種半色調'),
    {timeout: 60000, polling: 'mutation'});
  // A click on 放大 is taken at once, the halftones still being worked on.
  const zoom = await page.$eval('#zoomText', (e) => e.textContent);
  await page.click('#zoomIn');
  const during = await page.evaluate(() => [document.getElementById('zoomText').textContent,
    document.getElementById('status').textContent]);
  assert.notStrictEqual(during[0], zoom, 'the zoom changed');
  assert.ok(during[1].startsWith('計算兩種半色調'), during[1]);
  await opened;
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'limit：4096 × 4096');
  await page.click('#zoomReset');
  await press('ArrowRight');
  assert.strictEqual((await stateAt()).pixels, 4096 * 4096);
});

test('a browser that starts no worker from the page gets the module on the page\'s own thread', async () => {
  const plain = await browser.newPage();
  try {
    await plain.evaluateOnNewDocument(() => { window.Worker = undefined; });
    await plain.goto(`file://${html}`);
    await plain.waitForSelector('body[data-ready="true"]', {timeout: 30000});
    assert.strictEqual(await plain.evaluate(() => page.worker), null);
    await plain.select('#samples', 'chart');
    await plain.waitForFunction(() => !page.busy && document.getElementById('status').textContent.startsWith('測試圖：'),
      {timeout: 60000});
    const bmp = path.join(work, 'chart.bmp');
    const expected = cliPicture('pixel', bmp);
    const shown = await plain.evaluate(() => {
      const canvas = document.getElementById('pixelColor');
      const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let binary = '';
      for (let i = 0; i < rgba.length; i += 4) binary += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return btoa(binary);
    });
    assert.ok(Buffer.from(shown, 'base64').equals(expected.rgb), 'the TBitmap canvas equals halftone-cli pixel');
    await plain.click('#steps h2');
    await plain.keyboard.press('KeyD');
    const state = await plain.evaluate(async () => {
      await page.idle();
      return page.state;
    });
    assert.deepStrictEqual(state.step.at, {x: 560, y: 1});
  } finally {
    await plain.close();
  }
});

test('the page as a student sees it, for the README', async () => {
  if (!screenshot) return;
  await page.select('#samples', 'chart');
  await waitForPicture('測試圖');
  await page.click('#steps h2');
  await press('KeyD');
  await page.$eval('#message', (e) => { e.hidden = true; });
  await page.screenshot({path: screenshot, fullPage: true});
  assert.ok(fs.statSync(screenshot).size > 10000);
});
