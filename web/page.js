// The page: opens a picture, shows both halftones and their difference, and
// the step view (逐步擴散) with the window's keys. Every number comes from the
// program's C++ (the module); this script only asks and draws.
'use strict';

const page = {
  module: null,
  picture: null,   // {width, height, matrix_white, pixel_white, differing, first_divergence}
  state: null,     // the step view's state where it stands
  zoom: 1,
  grid: null,      // where the step view's cells were drawn (CSS pixels)
  drawing: null,   // the module's last drawing of the step view: {layout, commands}
  presenting: false,
  speed: 2,        // an index into stepSpeeds, as the window starts
  timer: null,
  ready: false,    // read by the tests: the module is up and the page answers
  busy: false,
  marks: null,     // the program's table of marks (the module's marks())
};

// Steps a second while playing, as the window offers them (+ and - choose).
const stepSpeeds = [1, 2, 5, 10, 20, 50];

// The step view's keys, as the window's: key, action, the key line's words.
const stepKeys = [
  {key: 'ArrowRight', action: 'forward', words: '→ 下一點'},
  {key: 'ArrowLeft', action: 'back', words: '← 上一點'},
  {key: 'ArrowDown', action: 'row_forward', words: '↓ 下一列'},
  {key: 'ArrowUp', action: 'row_back', words: '↑ 上一列'},
  {key: ' ', action: 'play', words: '空白鍵 播放／暫停'},
  {key: '+', action: 'faster', words: '+ - 快慢'},
  {key: '=', action: 'faster'},
  {key: '-', action: 'slower'},
  {key: 'w', action: 'next_wrap', words: 'W／Shift+W 下／上一個溢位'},
  {key: 'W', shift: true, action: 'previous_wrap'},
  {key: 'd', action: 'first_divergence', words: 'D 第一個分歧'},
  {key: 'n', action: 'next_difference', words: 'N／Shift+N 下／上一個不同點'},
  {key: 'N', shift: true, action: 'previous_difference'},
  {key: 'c', action: 'cause', words: 'C 到原因'},
  {key: 'Backspace', action: 'jump_back', words: 'Backspace 跳回'},
  {key: 'a', action: 'to_anchor', words: 'A 回錨點'},
  {key: '+', ctrl: true, action: 'fewer_cells', words: 'Ctrl+ + - 0 格子放大、縮小、預設'},
  {key: '=', ctrl: true, action: 'fewer_cells'},
  {key: '-', ctrl: true, action: 'more_cells'},
  {key: '0', ctrl: true, action: 'default_cells'},
  {key: 'Enter', action: 'pin_here', words: 'Enter 或點一下 釘選'},
  {key: 'Escape', action: 'unpin', words: 'Esc 放開'},
  {key: 'f', action: 'presentation', words: 'F 簡報模式'},
];
// What a presentation's key line says: how to leave it (the keys work as ever).
const presentingKeyWords = ['F／Esc 結束簡報'];

// The step view's smallest text, in CSS pixels, as the window's font; the
// module's drawing grows it with the page as the window's does.
const stepText = 13;

const $ = (id) => document.getElementById(id);

function showMessage(text) {
  const box = $('message');
  box.textContent = text;
  box.hidden = !text;
}

function setStatus(text) {
  $('status').textContent = text;
}

// Lets the page paint before long work, so that what it says shows.
function nextPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

function placeText(p) {
  return p ? `(${p.x}, ${p.y})` : '';
}

// ---- opening pictures ----

async function openWith(describe, open) {
  if (page.busy) return;
  page.busy = true;
  stopPlaying();
  showMessage('');
  setStatus(`開啟 ${describe}…`);
  await nextPaint();
  try {
    const refused = open();
    if (refused) {
      showMessage(refused);
      setStatus('');
      return;
    }
    setStatus(`計算兩種半色調：${describe}…`);
    await nextPaint();
    const made = JSON.parse(page.module.makeHalftones());
    if (made.message !== undefined) {
      showMessage(made.message);
      setStatus('');
      return;
    }
    page.picture = made;
    page.state = null;
    showPictures();
    setStatus(`準備逐步擴散：${describe}…`);
    await nextPaint();
    const traced = page.module.traceSteps();
    if (traced) {
      showMessage(traced);
      return;
    }
    page.state = null;
    act('');
    drawSteps();
    $('work').hidden = false;
    // Both decisions of every pixel, for N, Shift+N and the header's causes.
    setStatus(`找出不同點與原因：${describe}…`);
    await nextPaint();
    const replayed = page.module.replayCauses();
    if (replayed) showMessage(replayed);
    act('');
    drawSteps();
    setStatus(`${describe}：${made.width} × ${made.height}`);
  } finally {
    page.busy = false;
  }
}

function fileExtension(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

// A BMP (and the other kinds the window's load command takes) goes to the
// program's own loader under its own name; PNG and JPEG to the browser's
// decoders, then the same 24-bit path.
async function openFile(file) {
  const extension = fileExtension(file.name);
  if (['png', 'jpg', 'jpeg'].includes(extension)) {
    await openDecoded(file);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const folder = '/pictures';
  const FS = page.module.FS;
  try { FS.mkdir(folder); } catch (e) { /* there already */ }
  const path = `${folder}/${file.name.replace(/\//g, '_')}`;
  FS.writeFile(path, bytes);
  try {
    await openWith(file.name, () => page.module.openFile(path));
  } finally {
    FS.unlink(path);
  }
}

async function openDecoded(file) {
  const url = URL.createObjectURL(file);
  try {
    const image = new Image();
    image.src = url;
    try {
      await image.decode();
    } catch (e) {
      showMessage(`${file.name}：瀏覽器無法解讀這個檔案（不是有效的 PNG 或 JPEG 圖片）。`);
      return;
    }
    const width = image.naturalWidth, height = image.naturalHeight;
    // Refused before a pixel is drawn or copied.
    await openWith(file.name, () => {
      const limits = JSON.parse(page.module.limitsJson());
      if (width > limits.max_side || height > limits.max_side || width * height > limits.max_pixels)
        return page.module.openPixels(width, height, new Uint8Array(0)); // its refusal, in the program's words
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d', {colorSpace: 'srgb'});
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, width, height).data;
      return page.module.openPixels(width, height, new Uint8Array(rgba.buffer));
    });
  } finally {
    URL.revokeObjectURL(url);
  }
}

// ---- the pictures ----

function paint(canvas, which) {
  const {width, height} = page.picture;
  canvas.width = width;
  canvas.height = height;
  const rgba = page.module.pictureRgba(which);
  const image = new ImageData(new Uint8ClampedArray(rgba), width, height);
  canvas.getContext('2d').putImageData(image, 0, 0);
}

function showPictures() {
  paint($('matrix'), 1);
  paint($('pixelColor'), 2);
  paint($('difference'), 3);
  applyZoom();
  const p = page.picture;
  const first = p.first_divergence ? placeText(p.first_divergence) : '沒有：兩者處處相同';
  $('counts').textContent = `Matrix 白點 ${p.matrix_white}，TBitmap 白點 ${p.pixel_white}，` +
    `不同 ${p.differing} 點；第一個分歧 ${first}`;
}

function applyZoom() {
  if (!page.picture) return;
  for (const id of ['matrix', 'pixelColor', 'difference']) {
    const canvas = $(id);
    canvas.style.width = `${page.picture.width * page.zoom}px`;
    canvas.style.height = `${page.picture.height * page.zoom}px`;
  }
  $('zoomText').textContent = `${Math.round(page.zoom * 100)} %`;
}

function zoomBy(factor) {
  page.zoom = Math.min(32, Math.max(1 / 16, page.zoom * factor));
  applyZoom();
}

// ---- the step view ----

function stopPlaying() {
  if (page.timer) clearInterval(page.timer);
  page.timer = null;
}

function startPlaying() {
  stopPlaying();
  page.timer = setInterval(() => {
    const before = page.state && page.state.index;
    act('forward');
    if (!page.state || page.state.index === before) stopPlaying();
    drawSteps();
  }, 1000 / stepSpeeds[page.speed]);
}

// The view's state after action, with the window's words for it (the
// header says whether it plays and how fast).
function act(action, x = 0, y = 0) {
  if (!page.picture) return;
  const state = JSON.parse(page.module.step(action, x, y, !!page.timer, stepSpeeds[page.speed]));
  if (state) page.state = state;
}

// The pointer's place in the clicked element, in CSS pixels, fractions kept
// (a mouse event's own offsets are whole pixels from a rounded corner).
function pointIn(event) {
  const box = event.currentTarget.getBoundingClientRect();
  return [event.clientX - box.left, event.clientY - box.top];
}

function goToPixel(x, y, action = 'goto') {
  if (!page.picture || x < 0 || y < 0 || x >= page.picture.width || y >= page.picture.height) return;
  stopPlaying();
  act(action, x, y);
  drawSteps();
}

// A click on a pixel pins it, as the window's does: it becomes the anchor
// (A comes back to it), and the view goes there.
function pinPixel(x, y) {
  goToPixel(x, y, 'pin');
}

function doStepAction(action) {
  switch (action) {
    case 'play':
      if (page.timer) stopPlaying(); else startPlaying();
      act('');
      break;
    case 'faster':
    case 'slower':
      page.speed = Math.min(stepSpeeds.length - 1, Math.max(0, page.speed + (action === 'faster' ? 1 : -1)));
      if (page.timer) startPlaying();
      act('');
      break;
    case 'presentation':
      togglePresentation();
      return;
    case 'unpin':
      // Esc also ends a presentation the browser did not put in full screen.
      if (page.presenting && !document.fullscreenElement) setPresenting(false);
      act(action);
      break;
    default:
      act(action);
  }
  drawSteps();
}

function stepKeyFor(event) {
  const key = event.key.length === 1 && event.key !== ' ' && !event.shiftKey ? event.key.toLowerCase() : event.key;
  const ctrl = event.ctrlKey || event.metaKey;
  return stepKeys.find((row) => row.key === key && !!row.ctrl === ctrl &&
    (row.shift === undefined || row.shift === event.shiftKey));
}


function fillList(list, lines) {
  list.replaceChildren(...lines.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
}

function keyWords() {
  return page.presenting ? presentingKeyWords : stepKeys.filter((row) => row.words).map((row) => row.words);
}

// The words of the step view as text beside its drawing, for a screen
// reader (a canvas has none) and for copying: the header, the step's line,
// each share's arithmetic and the keys.
function showReadout(state) {
  $('stepHeader').textContent = state.words.header;
  $('stepLine').textContent = state.words.line;
  fillList($('matrixShares'), state.step.matrix.shares.length ? state.words.matrix_shares : []);
  fillList($('pixelShares'), state.words.pixel_shares);
  const marks = page.marks.step_view.map((name) => `${page.marks.marks[name].glyph} ${page.marks.marks[name].word}`);
  $('keyLine').textContent = keyWords().concat(marks).join('　');
}

function drawSteps() {
  const state = page.state;
  if (!state) return;
  showReadout(state);
  drawView();
}

// The step view drawn by the window's own drawing: the module lays it out
// and draws it on a canvas that writes down each command, and the page plays
// them here with the browser's fonts.
function drawView() {
  const canvas = $('stepCanvas');
  const ratio = window.devicePixelRatio || 1;
  const cssWidth = page.presenting ? window.innerWidth : canvas.clientWidth || 1000;
  const cssHeight = page.presenting ? window.innerHeight
    : Math.round(Math.max(520, Math.min(window.innerHeight - 24, cssWidth * 0.68)));
  const drawing = JSON.parse(page.module.drawStep(cssWidth, cssHeight, page.presenting ? 0 : stepText,
    page.presenting, keyWords().join('\n')));
  if (!drawing) return;
  page.drawing = drawing;
  const {layout} = drawing;
  const area = page.state.area;
  page.grid = {cell: layout.cell, columns: area.width, rows: area.height, top: layout.grids[0][1],
    lefts: layout.grids.map((grid) => grid[0])};
  // Below its last line the drawing is empty: the page keeps none of that.
  const shownHeight = page.presenting ? cssHeight : Math.min(cssHeight, Math.ceil(layout.bottom));
  const pixelsWide = Math.round(cssWidth * ratio), pixelsHigh = Math.round(shownHeight * ratio);
  if (canvas.width !== pixelsWide || canvas.height !== pixelsHigh) {
    canvas.width = pixelsWide;
    canvas.height = pixelsHigh;
  }
  canvas.style.height = `${shownHeight}px`;
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  playDrawing(g, drawing.commands);
}

// The font's ascent and descent at a character height, once a size: a text
// stands with its middle on its point, as the window's painter puts it.
const fontHeights = new Map();
function fontHeight(g, pixels) {
  let heights = fontHeights.get(pixels);
  if (!heights) {
    const metrics = g.measureText('0');
    heights = {ascent: metrics.fontBoundingBoxAscent, descent: metrics.fontBoundingBoxDescent};
    fontHeights.set(pixels, heights);
  }
  return heights;
}

function tracePoints(g, c, from) {
  g.beginPath();
  g.moveTo(c[from], c[from + 1]);
  for (let i = from + 2; i + 1 < c.length; i += 2) g.lineTo(c[i], c[i + 1]);
}

// Plays a drawing's commands (web/RecordingCanvas.h) on g. A font, a colour
// or a dash is set only when it changes: setting a font costs Chromium more
// than drawing the text.
function playDrawing(g, commands) {
  const anchors = ['left', 'center', 'right'];
  g.textBaseline = 'alphabetic';
  g.lineJoin = 'round';
  g.setLineDash([]);
  let fill = '', stroke = '', pixels = 0, heights = null, align = '', dashed = 0;
  const setFill = (color) => {
    if (color !== fill) g.fillStyle = fill = color;
  };
  for (const c of commands) {
    switch (c[0]) {
      case 'F':
        setFill(c[5]);
        g.fillRect(c[1], c[2], c[3], c[4]);
        break;
      case 'L': {
        if (c[1] !== stroke) g.strokeStyle = stroke = c[1];
        g.lineWidth = c[2];
        if (c[3] !== dashed) g.setLineDash((dashed = c[3]) ? [5, 4] : []);
        // A dot (one point twice) needs a round cap to show.
        g.lineCap = c.length === 8 && c[4] === c[6] && c[5] === c[7] ? 'round' : 'butt';
        tracePoints(g, c, 4);
        g.stroke();
        break;
      }
      case 'P':
        setFill(c[1]);
        tracePoints(g, c, 2);
        g.closePath();
        g.fill();
        break;
      case 'T': {
        if (c[5] !== pixels) {
          pixels = c[5];
          g.font = `${pixels}px ${page.module.textFont}`;
          heights = fontHeight(g, pixels);
        }
        setFill(c[4]);
        if (anchors[c[6]] !== align) g.textAlign = align = anchors[c[6]];
        g.fillText(c[3], c[1], c[2] + (heights.ascent - heights.descent) / 2);
        break;
      }
      case 'I': {
        const [, left, top, width, height, levels] = c;
        const image = new ImageData(width, height);
        levels.forEach((level, i) => image.data.set([level, level, level, 255], 4 * i));
        const picture = document.createElement('canvas');
        picture.width = width;
        picture.height = height;
        picture.getContext('2d').putImageData(image, 0, 0);
        g.imageSmoothingEnabled = false;
        g.drawImage(picture, left, top);
        break;
      }
    }
  }
  g.setLineDash([]);
}

// ---- presentation ----

function setPresenting(presenting) {
  if (presenting === page.presenting) return;
  page.presenting = presenting;
  document.body.classList.toggle('presenting', presenting);
  if (page.state) act('presenting', presenting ? 1 : 0);
  drawSteps();
}

function togglePresentation() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => setPresenting(!page.presenting));
  } else {
    setPresenting(!page.presenting);
  }
}

document.addEventListener('fullscreenchange', () => setPresenting(!!document.fullscreenElement));

// ---- wiring ----

function wire() {
  $('picker').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) openFile(file);
  });
  const select = $('samples');
  for (const sample of JSON.parse(page.module.samples())) {
    const option = document.createElement('option');
    option.value = sample.name;
    option.textContent = `${sample.title}（${sample.width} × ${sample.height}）`;
    select.append(option);
  }
  select.addEventListener('change', () => {
    const name = select.value;
    const title = name && JSON.parse(page.module.samples()).find((sample) => sample.name === name).title;
    select.value = '';
    select.blur();
    if (name) openWith(title, () => page.module.openSample(name));
  });
  const drop = $('drop');
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const file = event.dataTransfer.files[0];
    if (file) openFile(file);
  });
  $('zoomIn').addEventListener('click', () => zoomBy(2));
  $('zoomOut').addEventListener('click', () => zoomBy(0.5));
  $('zoomReset').addEventListener('click', () => { page.zoom = 1; applyZoom(); });
  $('presentation').addEventListener('click', togglePresentation);
  // A click on a picture takes the step view to that pixel; one on a cell of
  // the step view's grids, to that cell.
  for (const id of ['matrix', 'pixelColor', 'difference']) {
    $(id).addEventListener('click', (event) => {
      if (!page.state) return;
      const [x, y] = pointIn(event);
      pinPixel(Math.floor(x / page.zoom), Math.floor(y / page.zoom));
      $('steps').scrollIntoView({block: 'nearest'});
    });
  }
  $('stepCanvas').addEventListener('click', (event) => {
    if (!page.state || !page.drawing) return;
    // The cell under the pointer, found with the very layout the drawing used.
    const [x, y] = pointIn(event);
    const cell = JSON.parse(page.module.cellAt(x, y));
    if (cell) pinPixel(cell.x, cell.y);
  });
  document.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLSelectElement || event.target instanceof HTMLInputElement) return;
    if (event.altKey) {
      if (event.key === 'o') $('picker').click();
      if (event.key === 's') $('samples').focus();
      return;
    }
    const row = stepKeyFor(event);
    if (!row || !page.state) return;
    event.preventDefault();
    doStepAction(row.action);
  });
  window.addEventListener('resize', drawSteps);
  page.marks = JSON.parse(page.module.marks());
  page.module.textFont = getComputedStyle(document.body).fontFamily;
  $('limits').textContent = JSON.parse(page.module.limitsJson()).words;
}

HalftoneModule().then((module) => {
  page.module = module;
  wire();
  page.ready = true;
  document.body.dataset.ready = 'true';
}).catch((error) => showMessage(`無法啟動：${error}`));
