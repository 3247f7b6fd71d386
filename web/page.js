// The page: opens a picture, shows both halftones and their difference, and
// the step view (逐步擴散) with the window's keys. Every number comes from the
// program's C++ (the module, on a thread of its own: worker.js); this script
// only asks and draws.
'use strict';

const page = {
  worker: null,
  local: null,     // without a worker: a promise of the module's calls on this thread
  redrawWaiting: false,
  chain: Promise.resolve(), // the step view's work, one key after another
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
  limits: null,    // the largest picture the page works on (the module's limitsJson())
};

// ---- the module, on its own thread ----

const calls = new Map();
let lastCall = 0;

// The module's function name called with args on its thread: a promise of
// what it returns. Calls are answered in the order made. Byte arrays go
// across without a copy (they are the caller's no more).
function call(name, ...args) {
  if (page.local) return page.local.then((answer) => answer(name, args));
  return new Promise((resolve, reject) => {
    const id = ++lastCall;
    calls.set(id, {resolve, reject});
    const transfer = args.filter((arg) => arg instanceof Uint8Array).map((arg) => arg.buffer);
    page.worker.postMessage({id, name, args}, transfer);
  });
}

// The module and worker.js, both inlined in the page, started as a worker;
// where the browser starts none from here, run on the page's own thread.
function startModule() {
  const source = `${$('moduleSource').textContent}\n${$('workerSource').textContent}`;
  try {
    page.worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
  } catch (error) {
    const script = document.createElement('script');
    script.textContent = source;
    document.head.append(script);
    page.local = HalftoneModule().then(halftoneCalls);
    return;
  }
  page.worker.onmessage = ({data}) => {
    const waiting = calls.get(data.id);
    calls.delete(data.id);
    if ('error' in data) waiting.reject(new Error(data.error)); else waiting.resolve(data.result);
  };
  page.worker.onerror = (event) => showMessage(`無法啟動：${event.message}`);
}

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
    const refused = await open();
    if (refused) {
      showMessage(refused);
      setStatus('');
      return;
    }
    setStatus(`計算兩種半色調：${describe}…`);
    await nextPaint();
    const made = JSON.parse(await call('makeHalftones'));
    if (made.message !== undefined) {
      showMessage(made.message);
      setStatus('');
      return;
    }
    page.picture = made;
    page.state = null;
    await showPictures();
    setStatus(`準備逐步擴散：${describe}…`);
    const traced = await call('traceSteps');
    if (traced) {
      showMessage(traced);
      return;
    }
    $('work').hidden = false;
    await act('');
    // Both decisions of every pixel, for N, Shift+N and the header's causes;
    // the view takes keys meanwhile, which the module answers after.
    setStatus(`找出不同點與原因：${describe}…`);
    const replayed = await call('replayCauses');
    if (replayed) showMessage(replayed);
    await act('');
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
  await openWith(file.name, () => call('openFileBytes', file.name, bytes));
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
      const limits = page.limits;
      if (width > limits.max_side || height > limits.max_side || width * height > limits.max_pixels)
        return call('openPixels', width, height, new Uint8Array(0)); // its refusal, in the program's words
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d', {colorSpace: 'srgb'});
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, width, height).data;
      return call('openPixels', width, height, new Uint8Array(rgba.buffer));
    });
  } finally {
    URL.revokeObjectURL(url);
  }
}

// ---- the pictures ----

async function paint(canvas, which) {
  const {width, height} = page.picture;
  const rgba = await call('pictureRgba', which);
  canvas.width = width;
  canvas.height = height;
  const image = new ImageData(new Uint8ClampedArray(rgba), width, height);
  canvas.getContext('2d').putImageData(image, 0, 0);
}

async function showPictures() {
  await paint($('matrix'), 1);
  await paint($('pixelColor'), 2);
  await paint($('difference'), 3);
  applyZoom();
  const p = page.picture;
  const first = p.first_divergence ? placeText(p.first_divergence) : '沒有：兩者處處相同';
  $('counts').textContent = `Matrix 白點 ${p.matrix_white}，TBitmap 白點 ${p.pixel_white}，` +
    `不同 ${p.differing} 點；第一個分歧 ${first}`;
}

// The pinned pixel marked on each picture, as the window's viewer marks it:
// a frame just outside the pixel's square and four arms, in the pin's dark
// line with its light halo (the table of marks), so that the pixel itself
// stays in view.
function showPin() {
  const pinned = page.state && page.state.anchor_source === '釘選的點' ? page.state.anchor : null;
  const pin = page.marks.marks.pin;
  for (const id of ['matrix', 'pixelColor', 'difference']) {
    const holder = $(id).parentElement;
    let mark = holder.querySelector('.pin');
    if (!pinned) {
      if (mark) mark.hidden = true;
      continue;
    }
    if (!mark) {
      mark = document.createElement('div');
      mark.className = 'pin';
      mark.append(...['left', 'right', 'up', 'down'].map((side) => {
        const arm = document.createElement('span');
        arm.className = side;
        return arm;
      }));
      holder.append(mark);
    }
    mark.hidden = false;
    mark.style.setProperty('--ink', pin.color);
    mark.style.setProperty('--halo', pin.halo);
    mark.style.setProperty('--size', `${page.zoom}px`);
    mark.style.left = `${pinned.x * page.zoom}px`;
    mark.style.top = `${pinned.y * page.zoom}px`;
  }
}

function applyZoom() {
  if (!page.picture) return;
  for (const id of ['matrix', 'pixelColor', 'difference']) {
    const canvas = $(id);
    canvas.style.width = `${page.picture.width * page.zoom}px`;
    canvas.style.height = `${page.picture.height * page.zoom}px`;
  }
  $('zoomText').textContent = `${Math.round(page.zoom * 100)} %`;
  showPin();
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
    act('forward').then(() => {
      if (!page.state || page.state.index === before) stopPlaying();
    });
  }, 1000 / stepSpeeds[page.speed]);
}

// The view's state after action, with the window's words for it (the
// header says whether it plays and how fast), and drawn: one message to the
// module a key, each after the one before. A promise of it done.
function act(action, x = 0, y = 0) {
  if (!page.picture) return page.chain;
  // A redraw already waiting draws at the size of its turn: one is enough
  // (a window being resized asks for many).
  if (action === '' && page.redrawWaiting) return page.chain;
  if (action === '') page.redrawWaiting = true;
  page.chain = page.chain.then(() => stepNow(action, x, y)).catch((error) => showMessage(`${error}`));
  return page.chain;
}

// What act does, once the work before it is done.
async function stepNow(action, x, y) {
  if (action === '') page.redrawWaiting = false;
  const size = viewSize();
  const draw = {...size, text: page.presenting ? 0 : stepText, presenting: page.presenting,
    keys: keyWords().join('\n')};
  const answer = await call('stepAndDraw', action, x, y, !!page.timer, stepSpeeds[page.speed], draw);
  const state = JSON.parse(answer.state);
  if (!state) return;
  page.state = state;
  showReadout(state);
  showPin();
  showDrawing(JSON.parse(answer.drawing), size);
}

// Everything asked of the step view done: read by the tests.
page.idle = () => page.chain;

// The pointer's place in the clicked element, in CSS pixels, fractions kept
// (a mouse event's own offsets are whole pixels from a rounded corner).
function pointIn(event) {
  const box = event.currentTarget.getBoundingClientRect();
  return [event.clientX - box.left, event.clientY - box.top];
}

function goToPixel(x, y, action = 'goto') {
  if (!page.picture || x < 0 || y < 0 || x >= page.picture.width || y >= page.picture.height) return page.chain;
  stopPlaying();
  return act(action, x, y);
}

// A click on a pixel pins it, as the window's does: it becomes the anchor
// (A comes back to it), and the view goes there.
function pinPixel(x, y) {
  return goToPixel(x, y, 'pin');
}

function doStepAction(action) {
  switch (action) {
    case 'play':
      if (page.timer) stopPlaying(); else startPlaying();
      return act('');
    case 'faster':
    case 'slower':
      page.speed = Math.min(stepSpeeds.length - 1, Math.max(0, page.speed + (action === 'faster' ? 1 : -1)));
      if (page.timer) startPlaying();
      return act('');
    case 'presentation':
      togglePresentation();
      return page.chain;
    case 'unpin':
      // Esc also ends a presentation the browser did not put in full screen.
      if (page.presenting && !document.fullscreenElement) setPresenting(false);
      return act(action);
    default:
      return act(action);
  }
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
  return act('');
}

// The size the step view is drawn at, in CSS pixels: the screen in a
// presentation, else the page's width and as much height as the drawing
// asks, up to the window's.
function viewSize() {
  const canvas = $('stepCanvas');
  const width = page.presenting ? window.innerWidth : canvas.clientWidth || 1000;
  const height = page.presenting ? window.innerHeight
    : Math.round(Math.max(520, Math.min(window.innerHeight - 24, width * 0.68)));
  return {width, height};
}

// The step view drawn by the window's own drawing: the module lays it out
// and draws it on a canvas that writes down each command, and the page plays
// them here with the browser's fonts.
function showDrawing(drawing, size) {
  if (!drawing) return;
  const canvas = $('stepCanvas');
  const ratio = window.devicePixelRatio || 1;
  page.drawing = drawing;
  const {layout} = drawing;
  const area = page.state.area;
  page.grid = {cell: layout.cell, columns: area.width, rows: area.height, top: layout.grids[0][1],
    lefts: layout.grids.map((grid) => grid[0])};
  // Below its last line the drawing is empty: the page keeps none of that.
  const shownHeight = page.presenting ? size.height : Math.min(size.height, Math.ceil(layout.bottom));
  const pixelsWide = Math.round(size.width * ratio), pixelsHigh = Math.round(shownHeight * ratio);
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
          g.font = `${pixels}px ${page.textFont}`;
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

function wire(samples) {
  $('picker').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) openFile(file);
  });
  const select = $('samples');
  for (const sample of samples) {
    const option = document.createElement('option');
    option.value = sample.name;
    option.textContent = `${sample.title}（${sample.width} × ${sample.height}）`;
    select.append(option);
  }
  select.addEventListener('change', () => {
    const name = select.value;
    const title = name && samples.find((sample) => sample.name === name).title;
    select.value = '';
    select.blur();
    if (name) openWith(title, () => call('openSample', name));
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
    // The cell under the pointer, found with the very layout the drawing
    // used: asked once the drawings before it are done.
    const [x, y] = pointIn(event);
    page.chain = page.chain.then(async () => {
      const cell = JSON.parse(await call('cellAt', x, y));
      if (!cell) return;
      stopPlaying();
      await stepNow('pin', cell.x, cell.y);
    }).catch((error) => showMessage(`${error}`));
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
  $('limits').textContent = page.limits.words;
}

// The module started and asked once for what the page shows of it; the
// module measures the drawing's words in the page's font.
async function start() {
  startModule();
  const samples = JSON.parse(await call('samples'));
  page.marks = JSON.parse(await call('marks'));
  page.limits = JSON.parse(await call('limitsJson'));
  page.textFont = getComputedStyle(document.body).fontFamily;
  await call('setTextFont', page.textFont);
  wire(samples);
  page.ready = true;
  document.body.dataset.ready = 'true';
}

start().catch((error) => showMessage(`無法啟動：${error}`));
