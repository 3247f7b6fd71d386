// The page's module under Node, against halftone-cli built from the same
// sources: both halftones and the difference byte for byte, steps --json
// line for line, and the page's refusals.
//   node web/tests/bridge.test.cjs HALFTONE_CLI BUILT_HALFTONE_JS
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');

const [cli, modulePath] = process.argv.slice(2);
if (!cli || !modulePath) {
  console.error('usage: node bridge.test.cjs HALFTONE_CLI HALFTONE_JS');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'halftone-bridge-'));
process.on('exit', () => fs.rmSync(work, {recursive: true, force: true}));

function run(...args) {
  return execFileSync(cli, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 28});
}

function runFailing(...args) {
  try {
    execFileSync(cli, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe']});
  } catch (failure) {
    return failure.stderr;
  }
  assert.fail(`halftone-cli ${args.join(' ')} succeeded`);
}

// A binary PPM's RGB bytes and size.
function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, `${file} is a binary PPM`);
  return {width: +header[1], height: +header[2], rgb: bytes.subarray(header[0].length)};
}

function rgbOf(rgba) {
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

let halftone;
test.before(async () => {
  halftone = await require(path.resolve(modulePath))();
});

// The page's pictures 1, 2, 3 against the commands matrix, pixel, compare.
function assertPicturesEqualCli(name, bmp) {
  const commands = [['matrix', 1], ['pixel', 2], ['compare', 3]];
  for (const [command, which] of commands) {
    const out = path.join(work, `${name}-${command}.ppm`);
    run(command, bmp, out);
    const expected = readPpm(out);
    const rgb = rgbOf(halftone.pictureRgba(which));
    assert.strictEqual(rgb.length, expected.rgb.length, `${name} ${command}: size`);
    assert.ok(rgb.equals(expected.rgb), `${name} ${command}: the page's picture equals halftone-cli's`);
  }
}

function openInModule(file) {
  halftone.FS.writeFile('/' + path.basename(file), fs.readFileSync(file));
  return halftone.openFile('/' + path.basename(file));
}

test('every sample, opened by name and as a BMP through the loader, halftones as halftone-cli does', () => {
  const samples = JSON.parse(halftone.samples());
  assert.deepStrictEqual(samples.map((s) => s.name), ['chart', 'light-field', 'grey-ramp', 'red-ramp', 'bands']);
  for (const sample of samples) {
    const bmp = path.join(work, `${sample.name}.bmp`);
    run('sample', sample.name, bmp);
    assert.strictEqual(halftone.openSample(sample.name), '');
    const made = JSON.parse(halftone.makeHalftones());
    assert.strictEqual(made.width, sample.width);
    assertPicturesEqualCli(sample.name, bmp);
    const compare = JSON.parse(run('compare', '--json', bmp, path.join(work, 'c.ppm')));
    assert.strictEqual(made.differing, compare.differing, `${sample.name}: differing`);
    assert.deepStrictEqual(made.first_divergence && [made.first_divergence.x, made.first_divergence.y],
      compare.first_divergence, `${sample.name}: first divergence`);
    assert.strictEqual(openInModule(bmp), '');
    JSON.parse(halftone.makeHalftones());
    assertPicturesEqualCli(sample.name, bmp);
  }
});

test('pixels decoded elsewhere take the 24-bit path: a picture given as RGBA halftones as its BMP does', () => {
  const bmp = path.join(work, 'red-ramp.bmp');
  run('sample', 'red-ramp', bmp);
  const ppm = path.join(work, 'red-ramp.ppm');
  run('convert', bmp, ppm);
  const {width, height, rgb} = readPpm(ppm);
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) {
    rgba.set(rgb.subarray(j, j + 3), i);
    rgba[i + 3] = 255;
  }
  assert.strictEqual(halftone.openPixels(width, height, rgba), '');
  JSON.parse(halftone.makeHalftones());
  assertPicturesEqualCli('red-ramp-rgba', bmp);
});

test('steps --json sequences are halftone-cli\'s, line for line', () => {
  const cases = [
    {sample: 'chart', x: 0, y: 0, count: 64},
    {sample: 'chart', x: 555, y: 1, count: 400},
    {sample: 'light-field', x: 0, y: 0, count: 64 * 48},
    {sample: 'bands', x: 60, y: 5, count: 200},
  ];
  for (const {sample, x, y, count} of cases) {
    const bmp = path.join(work, `${sample}.bmp`);
    run('sample', sample, bmp);
    assert.strictEqual(openInModule(bmp), '');
    JSON.parse(halftone.makeHalftones());
    assert.strictEqual(halftone.traceSteps(), '');
    const expected = run('steps', '--json', '--count', `${count}`, bmp, `${x}`, `${y}`);
    assert.strictEqual(halftone.stepsJson(x, y, count), expected, `${sample} from ${x}, ${y}`);
  }
});

test('the step view\'s moves land where halftone-cli\'s facts say', () => {
  const bmp = path.join(work, 'chart.bmp');
  run('sample', 'chart', bmp);
  assert.strictEqual(openInModule(bmp), '');
  const made = JSON.parse(halftone.makeHalftones());
  assert.strictEqual(halftone.traceSteps(), '');
  const state = (action, x = 0, y = 0) => JSON.parse(halftone.step(action, x, y, false, 5));
  // The view opens at its anchor, as the window's: the first step that
  // gives a wrapped share.
  assert.deepStrictEqual(state('').step.at, firstWrap(bmp));
  assert.deepStrictEqual(state('goto', 0, 0).step.at, {x: 0, y: 0});
  assert.deepStrictEqual(state('forward').step.at, {x: 1, y: 0});
  assert.deepStrictEqual(state('row_forward').step.at, {x: 1, y: 1});
  const first = state('first_divergence');
  assert.deepStrictEqual(first.step.at, made.first_divergence);
  // The step there is the one steps prints, and the decisions differ.
  const line = JSON.parse(run('steps', '--json', bmp, `${first.step.at.x}`, `${first.step.at.y}`));
  assert.strictEqual(first.step.matrix.white, line.matrix.white);
  assert.strictEqual(first.step.pixel_color.white, line.pixel_color.white);
  assert.notStrictEqual(line.matrix.white, line.pixel_color.white);
  // There the red byte's sum, 178 + 79 = 257, carries into green: the
  // window's words for it, worked out by hand from the grey and the shares.
  assert.deepStrictEqual(first.step.at, {x: 560, y: 1});
  assert.strictEqual(first.words.line, 'TBitmap：紅 178 + 79 = 257 → 超過 255，存成 1，綠 178 → 179（進位）；' +
    '判斷讀到 1 ≤ 128 → 黑，誤差 1　｜　Matrix：178 + 79 = 257 > 128 → 白，誤差 2');
  // W: the next pixel whose own step gives a wrapped share.
  const wrap = state('next_wrap').step.at;
  const steps = run('steps', '--json', '--count', '100000', bmp, `${first.step.at.x}`, `${first.step.at.y}`)
    .trim().split('\n').map((l) => JSON.parse(l)).slice(1);
  const expected = steps.find((s) => s.pixel_color.shares.some((share) => share.wrap && share.wrap !== 'none'));
  assert.deepStrictEqual(wrap, {x: expected.x, y: expected.y});
});

// The first pixel whose step gives a wrapped share, from steps --json.
function firstWrap(bmp) {
  const lines = run('steps', '--json', '--count', '100000', bmp, '0', '0').trim().split('\n');
  const step = lines.map((l) => JSON.parse(l))
    .find((s) => s.pixel_color.shares.some((share) => share.wrap && share.wrap !== 'none'));
  return {x: step.x, y: step.y};
}

// The pixels where halftone-cli's two halftones of bmp differ, in the
// commands' order.
function differingPixels(bmp) {
  const [matrix, pixel] = ['matrix', 'pixel'].map((command) => {
    const out = path.join(work, `differing-${command}.ppm`);
    run(command, bmp, out);
    return readPpm(out);
  });
  const places = [];
  for (let i = 0; i < matrix.width * matrix.height; ++i)
    if (matrix.rgb[3 * i] !== pixel.rgb[3 * i]) places.push({x: i % matrix.width, y: Math.floor(i / matrix.width)});
  return places;
}

// The pixel whose step gave (x, y) its first wrapped share, from steps --json.
function giverOfWrap(bmp, x, y, from) {
  const lines = run('steps', '--json', '--count', '2000', bmp, `${from.x}`, `${from.y}`).trim().split('\n');
  for (const step of lines.map((l) => JSON.parse(l)))
    if (step.pixel_color.shares.some((share) => share.x === x && share.y === y && share.wrap !== 'none'))
      return {x: step.x, y: step.y};
  assert.fail(`no wrapped share reaches (${x}, ${y})`);
}

test('N, Shift+N, C and Backspace move by cause as halftone-cli\'s facts say', () => {
  const bmp = path.join(work, 'chart.bmp');
  run('sample', 'chart', bmp);
  assert.strictEqual(openInModule(bmp), '');
  JSON.parse(halftone.makeHalftones());
  assert.strictEqual(halftone.traceSteps(), '');
  const state = (action, x = 0, y = 0) => JSON.parse(halftone.step(action, x, y, false, 5));
  // Before the decisions are replayed N has nothing to go by and stays.
  assert.deepStrictEqual(state('goto', 0, 0).step.at, {x: 0, y: 0});
  assert.deepStrictEqual(state('next_difference').step.at, {x: 0, y: 0});
  assert.strictEqual(halftone.replayCauses(), '');
  const differing = differingPixels(bmp);
  // N from the first pixel visits the differing pixels in order; Shift+N back.
  for (const expected of differing.slice(0, 6)) assert.deepStrictEqual(state('next_difference').step.at, expected);
  for (const expected of differing.slice(0, 5).reverse())
    assert.deepStrictEqual(state('previous_difference').step.at, expected);
  // The first divergence (560, 1) received a carried share itself: C goes to
  // the step that gave it.
  assert.deepStrictEqual(state('first_divergence').step.at, {x: 560, y: 1});
  const giver = giverOfWrap(bmp, 560, 1, {x: 540, y: 0});
  assert.deepStrictEqual(state('cause').step.at, giver);
  // A difference downstream of a wrap: C goes to inspect's nearest pixel
  // that received a wrapped share, C again to the step that gave it there.
  const downstream = differing.find((p, i) => i > 0 &&
    JSON.parse(run('inspect', '--json', bmp, `${p.x}`, `${p.y}`)).cause.kind === 'upstream_wrap');
  const before = differing[differing.indexOf(downstream) - 1];
  state('goto', before.x, before.y);
  assert.deepStrictEqual(state('next_difference').step.at, downstream);
  const cause = JSON.parse(run('inspect', '--json', bmp, `${downstream.x}`, `${downstream.y}`)).cause;
  const wrapped = {x: cause.at[0], y: cause.at[1]};
  assert.deepStrictEqual(state('cause').step.at, wrapped);
  const upstream = giverOfWrap(bmp, wrapped.x, wrapped.y, {x: 0, y: Math.max(0, wrapped.y - 1)});
  const there = state('cause');
  assert.deepStrictEqual(there.step.at, upstream);
  // Backspace retraces the jumps made, latest first: 6 N, 5 Shift+N, the
  // C, N, C, C; the goto is none, nor is the D, which went where the view
  // stood (differing[0] is the first divergence).
  assert.strictEqual(there.jumps, 6 + 5 + 4);
  for (const expected of [wrapped, downstream, before, {x: 560, y: 1}, differing[1]])
    assert.deepStrictEqual(state('jump_back').step.at, expected);
  // The header counts the differing dots by cause: wraps --json's counts,
  // as shares of all 121,267 to one decimal (17,805 and 103,462).
  const causes = JSON.parse(run('wraps', '--json', bmp, path.join(work, 'w.ppm'))).differing_causes;
  assert.deepStrictEqual(causes, {own_wrap: 17805, upstream_wrap: 103462, history: 0});
  assert.strictEqual(differing.length, 121267);
  assert.ok(state('').words.header.includes('全圖 121,267 點不同：自身溢位 14.7 %，上游溢位 85.3 %，上游無溢位 0.0 %'),
    state('').words.header);
});

test('the marks the page draws are the program\'s table: ▲ borrow, ▼ carry, ■ negative, ● anchor', () => {
  const {marks, step_view: stepView, wraps} = JSON.parse(halftone.marks());
  const drawn = (name) => [marks[name].shape, marks[name].glyph, marks[name].color, marks[name].word];
  assert.deepStrictEqual(drawn('borrow'), ['up', '▲', 'rgb(204,51,0)', '借位']);
  assert.deepStrictEqual(drawn('carry'), ['down', '▼', 'rgb(0,90,181)', '進位']);
  assert.deepStrictEqual(drawn('negative'), ['block', '■', 'rgb(0,170,255)', '負色']);
  assert.deepStrictEqual(drawn('anchor'), ['disc', '●', 'rgb(255,187,0)', '錨點']);
  assert.deepStrictEqual([marks.pixel_in_turn.color, marks.pixel_in_turn.halo], ['rgb(0,0,0)', 'rgb(255,255,255)']);
  assert.deepStrictEqual(stepView, ['borrow', 'carry', 'negative', 'anchor', 'pixel_in_turn', 'share']);
  // A cell's received bits as the steps' facts give them (1 carried, 2
  // borrowed, 4 negative), each to its mark.
  assert.deepStrictEqual(wraps, [{bit: 1, mark: 'carry'}, {bit: 2, mark: 'borrow'}, {bit: 4, mark: 'negative'}]);
});

test('the difference key is the window\'s: its words, its colours as the picture draws them, its shapes', () => {
  const key = JSON.parse(halftone.differenceKey(19));
  assert.strictEqual(key.title, '逐點差異：兩個半色調在同一點的決定');
  assert.strictEqual(key.reduced, '縮小顯示：畫面上一點是其下各點顏色的平均，紅藍交錯之處混成中間色。');
  assert.strictEqual(key.ink, 'rgb(40,40,40)');
  assert.deepStrictEqual(key.entries.map((entry) => [entry.words, entry.color, entry.shape_ink]), [
    ['紅 ▲ TBitmap 較亮：只有 TBitmap 白', 'rgb(204,51,0)', 'rgb(255,255,255)'],
    ['藍 ▼ TBitmap 較暗：只有 Matrix 白', 'rgb(0,90,181)', 'rgb(255,255,255)'],
    ['白＝兩者皆白', 'rgb(255,255,255)', 'rgb(0,0,0)'],
    ['黑＝兩者皆黑', 'rgb(0,0,0)', 'rgb(255,255,255)'],
  ]);
  // A 19-pixel line gives a 17-pixel swatch; its shape inside a 3-pixel
  // margin: ▲ a point at the top, a full row at the bottom, ▼ the other way
  // up; the grounds have none.
  assert.strictEqual(key.swatch, 17);
  const row = (entry, y) => entry.shape.slice(17 * y, 17 * (y + 1));
  const [lighter, darker, white, black] = key.entries;
  const point = '00000000100000000', full = '00011111111111000', none = '0'.repeat(17);
  assert.deepStrictEqual([2, 3, 13, 14].map((y) => row(lighter, y)), [none, point, full, none]);
  assert.deepStrictEqual([2, 3, 13, 14].map((y) => row(darker, y)), [none, full, point, none]);
  assert.ok(!white.shape.includes('1') && !black.shape.includes('1'));
  // However small the page's line, a swatch keeps room for its shape.
  assert.strictEqual(JSON.parse(halftone.differenceKey(0)).swatch, 8);

  // Each entry's colour is the one the difference picture has where its
  // words say: the chart's four kinds of pixel found and compared.
  assert.strictEqual(halftone.openSample('chart'), '');
  halftone.makeHalftones();
  const matrix = halftone.pictureRgba(1).slice(), pixel = halftone.pictureRgba(2).slice();
  const difference = halftone.pictureRgba(3).slice();
  const seen = new Map();
  for (let i = 0; i < matrix.length; i += 4) {
    const words = key.entries[matrix[i] ? (pixel[i] ? 2 : 1) : (pixel[i] ? 0 : 3)].words;
    if (!seen.has(words)) seen.set(words, `rgb(${difference[i]},${difference[i + 1]},${difference[i + 2]})`);
  }
  assert.deepStrictEqual(key.entries.map((entry) => seen.get(entry.words)), key.entries.map((entry) => entry.color));
});

test('the anchor is the window\'s: the first wrap until a pixel is pinned; A goes back to it', () => {
  const bmp = path.join(work, 'chart.bmp');
  run('sample', 'chart', bmp);
  assert.strictEqual(openInModule(bmp), '');
  JSON.parse(halftone.makeHalftones());
  assert.strictEqual(halftone.traceSteps(), '');
  const state = (action, x = 0, y = 0) => JSON.parse(halftone.step(action, x, y, false, 5));
  const wrap = firstWrap(bmp);
  const opened = state('');
  assert.deepStrictEqual([opened.step.at, opened.anchor, opened.anchor_source], [wrap, wrap, '第一個溢位']);
  assert.ok(opened.words.header.includes(`錨點 (${wrap.x}, ${wrap.y})：第一個溢位`), opened.words.header);
  // A click pins a pixel and goes there; A comes back to it from anywhere,
  // as a jump that Backspace retraces.
  const pinned = state('pin', 300, 20);
  assert.deepStrictEqual([pinned.step.at, pinned.anchor, pinned.anchor_source], [{x: 300, y: 20}, {x: 300, y: 20},
    '釘選的點']);
  assert.ok(pinned.words.header.includes('錨點 (300, 20)：釘選的點'), pinned.words.header);
  state('forward');
  state('row_forward');
  assert.deepStrictEqual(state('to_anchor').step.at, {x: 300, y: 20});
  assert.deepStrictEqual(state('jump_back').step.at, {x: 301, y: 21});
  // Enter pins the pixel in turn; Esc lets go, and the anchor falls back.
  assert.deepStrictEqual(state('pin_here').anchor, {x: 301, y: 21});
  state('first_divergence');
  assert.deepStrictEqual(state('to_anchor').step.at, {x: 301, y: 21});
  const loose = state('unpin');
  assert.deepStrictEqual([loose.step.at, loose.anchor, loose.anchor_source], [{x: 301, y: 21}, wrap, '第一個溢位']);
  assert.deepStrictEqual(state('to_anchor').step.at, wrap);
  // A pixel outside the picture pins nothing.
  assert.deepStrictEqual(state('pin', 800, 0).anchor, wrap);
});

test('the step view is the window\'s drawing: a carry\'s arrow where the layout puts it, marks and words', () => {
  const bmp = path.join(work, 'chart.bmp');
  run('sample', 'chart', bmp);
  assert.strictEqual(openInModule(bmp), '');
  JSON.parse(halftone.makeHalftones());
  assert.strictEqual(halftone.traceSteps(), '');
  // (559, 1) gives (560, 1) a carried share (the first divergence's own
  // wrap): its TBitmap arrow to the right in the carry's colour, its head
  // between 0.34 and 0.66 of a cell past the cell's middle (short of the
  // words it would reach, and at most a sixth of a cell aside, to pass
  // between them); the same share in the Matrix grid in the shares' grey.
  const state = JSON.parse(halftone.step('goto', 559, 1, false, 5));
  const carried = state.step.pixel_color.shares.find((share) => share.to.x === 560 && share.to.y === 1);
  assert.strictEqual(carried.wrap, 1, 'the share to (560, 1) carries');
  const {layout, commands} = JSON.parse(halftone.drawStep(1200, 800, 13, false, 'A 回錨點'));
  const {left, top} = state.area;
  const carry = '#005ab5', grey = '#808080';
  const tipAt = (side, color) => {
    const middle = layout.grids[side][0] + (559 - left + 0.5) * layout.cell;
    const y = layout.grids[side][1] + (1 - top + 0.5) * layout.cell;
    return commands.some((c) => c[0] === 'P' && c[1] === color && c.length === 8 &&
      c[2] > middle + 0.34 * layout.cell && c[2] <= middle + 0.66 * layout.cell + 0.02 &&
      Math.abs(c[3] - y) <= layout.cell / 6 + 0.02);
  };
  assert.ok(tipAt(1, carry), 'the TBitmap arrow\'s head, in the carry\'s colour');
  assert.ok(tipAt(0, grey) && !tipAt(0, carry), 'the Matrix arrow in the shares\' grey');
  // The receiving cell framed in the carry's colour, its ▼ (a triangle with
  // its point down) in the carry's colour in its bottom-right corner (the
  // arrow's head reaches only into its left edge).
  const cellLeft = layout.grids[1][0] + (560 - left) * layout.cell, cellTop = layout.grids[1][1] + (1 - top) * layout.cell;
  const inCell = (x, y) => x > cellLeft && x < cellLeft + layout.cell && y > cellTop && y < cellTop + layout.cell;
  assert.ok(commands.some((c) => c[0] === 'L' && c[1] === carry && c.length === 14 && inCell(c[4], c[5])),
    'a frame round the receiving cell');
  const triangles = commands.filter((c) => c[0] === 'P' && c[1] === carry && c.length === 8 && inCell(c[2], c[3]) &&
    c[2] > cellLeft + layout.cell / 2 && c[3] > cellTop + layout.cell / 2);
  assert.ok(triangles.length > 0 && triangles.every((c) => c[7] > c[3] && c[7] > c[5]), 'a ▼: its third point lowest');
  // The words drawn are the window's: the step's own arithmetic, each
  // share's, the marks' key, then the keys given.
  const texts = commands.filter((c) => c[0] === 'T').map((c) => c[3]);
  assert.ok(texts.includes('Matrix：' + state.words.line.split('Matrix：')[1]), texts.join('|'));
  for (const line of state.words.pixel_shares) assert.ok(texts.includes('TBitmap ' + line), line);
  assert.ok(texts.includes('▲ 借位　▼ 進位　■ 負色　● 錨點　□ 輪到的點　→ 分送　A 回錨點'), texts.slice(-3).join('|'));
  // A point in a cell is that cell, with the drawing's own layout.
  assert.deepStrictEqual(JSON.parse(halftone.cellAt(cellLeft + 1, cellTop + layout.cell - 1)), {x: 560, y: 1});
  assert.strictEqual(JSON.parse(halftone.cellAt(layout.grids[1][0] - 1, cellTop)), null);
});

test('a bad file gets the loader\'s message, as halftone-cli gives it', () => {
  const good = path.join(work, 'light-field.bmp');
  run('sample', 'light-field', good);
  const bad = path.join(work, 'cut.bmp');
  fs.writeFileSync(bad, fs.readFileSync(good).subarray(0, 20));
  const cliWords = runFailing('matrix', bad, path.join(work, 'x.ppm'));
  assert.strictEqual(cliWords.trim(), `halftone-cli: ${bad}: Stream read error.`);
  assert.strictEqual(openInModule(bad), 'Stream read error.');
  // An empty file loads as an empty picture, which the halftone commands
  // refuse with their notice.
  const empty = path.join(work, 'empty.bmp');
  fs.writeFileSync(empty, '');
  assert.strictEqual(runFailing('matrix', empty, path.join(work, 'x.ppm')).trim(), `halftone-cli: ${empty}: 請載入圖檔!!`);
  assert.strictEqual(openInModule(empty), '');
  assert.deepStrictEqual(JSON.parse(halftone.makeHalftones()), {message: '請載入圖檔!!'});
});

test('a picture beyond the page\'s limit is refused by its size alone, at the limit and one past it', () => {
  const header = (width, height) => {
    const h = Buffer.alloc(54);
    h.write('BM', 0, 'latin1');
    h.writeUInt32LE(54, 10);
    h.writeUInt32LE(40, 14);
    h.writeInt32LE(width, 18);
    h.writeInt32LE(height, 22);
    h.writeUInt16LE(1, 26);
    h.writeUInt16LE(24, 28);
    return h;
  };
  const refusal = '這張圖有 4096 × 4097 像素，太大了：網頁版最多處理 4096 × 4096 = 16,777,216 像素，' +
    '每邊最多 16384 像素。請先把圖縮小。';
  fs.writeFileSync(path.join(work, 'over.bmp'), header(4096, 4097));
  assert.strictEqual(openInModule(path.join(work, 'over.bmp')), refusal);
  assert.match(halftone.openPixels(16385, 1, new Uint8Array(0)), /^這張圖有 16385 × 1 像素，太大了/);
  // At the limit the header alone is fine (its pixels, missing, are 0).
  fs.writeFileSync(path.join(work, 'at.bmp'), header(4096, 4096));
  assert.strictEqual(openInModule(path.join(work, 'at.bmp')), '');
});
