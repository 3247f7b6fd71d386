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
  {key: '+', ctrl: true, action: 'fewer_cells', words: 'Ctrl+ + - 0 格子放大、縮小、預設'},
  {key: '=', ctrl: true, action: 'fewer_cells'},
  {key: '-', ctrl: true, action: 'more_cells'},
  {key: '0', ctrl: true, action: 'default_cells'},
  {key: 'f', action: 'presentation', words: 'F 簡報模式'},
];

// Where the step view's anchor stands (the page has no pin yet).
const anchor = {x: 0, y: 0};
// The edge drawn round a filled mark, as the window draws it.
const markEdge = 'rgb(16,16,16)';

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

function goToPixel(x, y) {
  if (!page.picture || x < 0 || y < 0 || x >= page.picture.width || y >= page.picture.height) return;
  stopPlaying();
  act('goto', x, y);
  drawSteps();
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

// The step view's marks from the program's table: each a swatch of its
// glyph in its colour, then its words.
function showKeyLine() {
  const keyLine = $('keyLine');
  keyLine.textContent = stepKeys.filter((row) => row.words).map((row) => row.words).join('　') + '　｜　';
  for (const name of page.marks.step_view) {
    const mark = page.marks.marks[name];
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.textContent = mark.glyph;
    swatch.style.color = mark.color;
    keyLine.append(swatch, ` ${mark.word}　`);
  }
}

function drawSteps() {
  const state = page.state;
  if (!state) return;
  $('stepHeader').textContent = state.words.header;
  $('stepLine').textContent = state.words.line;
  fillList($('matrixShares'), state.step.matrix.shares.length ? state.words.matrix_shares : []);
  fillList($('pixelShares'), state.words.pixel_shares);
  showKeyLine();
  drawGrids(state);
}

// A mark of the table, filled, size CSS pixels from (x, y): its shape
// (▲ ▼ a triangle, ■ a block, ● a disc), dark round its edge.
function drawMark(g, mark, x, y, size) {
  const shape = (inset) => {
    g.beginPath();
    const right = x + size, bottom = y + size, middle = x + size / 2;
    switch (mark.shape) {
      case 'up':
        g.moveTo(middle, y + inset);
        g.lineTo(right - inset, bottom - inset / 2);
        g.lineTo(x + inset, bottom - inset / 2);
        break;
      case 'down':
        g.moveTo(x + inset, y + inset / 2);
        g.lineTo(right - inset, y + inset / 2);
        g.lineTo(middle, bottom - inset);
        break;
      case 'disc':
        g.arc(middle, y + size / 2, size / 2 - inset, 0, 2 * Math.PI);
        break;
      default:
        g.rect(x + inset, y + inset, size - 2 * inset, size - 2 * inset);
    }
    g.closePath();
  };
  g.fillStyle = markEdge;
  shape(0);
  g.fill();
  g.fillStyle = mark.color;
  shape(Math.max(1, size / 8));
  g.fill();
}

// The wraps a cell has received, each its mark, small in its top-left
// corner (carry, borrow, negative), as the window's step view shows them.
function drawReceived(g, received, x, y, cell) {
  const size = Math.max(8, cell / 5);
  let left = x + 5; // inside the pixel in turn's frame
  for (const wrap of page.marks.wraps) {
    if (!(received & wrap.bit)) continue;
    drawMark(g, page.marks.marks[wrap.mark], left, y + 5, size);
    left += size + 1;
  }
}

// Two grids of the area, Matrix on the left and TBitmap on the right: each
// decided cell black or white as its command decided, the others grey by
// the value they hold; the pixel in turn framed, its shares' cells marked,
// cells that received a wrapped share marked with the wrap's colour.
function drawGrids(state) {
  const canvas = $('stepCanvas');
  const cssWidth = canvas.clientWidth || 1000;
  const ratio = window.devicePixelRatio || 1;
  const {left, top, width: columns, height: rows} = state.area;
  const gap = 24, titleHeight = 24;
  const cell = Math.max(8, Math.floor((cssWidth - gap) / (2 * columns)));
  const cssHeight = titleHeight + rows * cell + 4;
  canvas.width = Math.round(cssWidth * ratio);
  canvas.height = Math.round(cssHeight * ratio);
  canvas.style.height = `${cssHeight}px`;
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.clearRect(0, 0, cssWidth, cssHeight);
  const at = state.step.at;
  const marks = page.marks.marks;
  const targets = (shares) => shares.filter((s) => !s.outside).map((s) => `${s.to.x},${s.to.y}`);
  const grids = [
    {title: 'Matrix', x0: 0, targets: targets(state.step.matrix.shares),
     value: (c) => c[1], white: (c) => c[2], label: (c) => `${c[1]}`},
    {title: 'TBitmap', x0: columns * cell + gap, targets: targets(state.step.pixel_color.shares),
     value: (c) => c[3] & 0xff, white: (c) => c[4], label: (c) => `${c[3] & 0xff}`},
  ];
  // Where the cells are, for a click on them.
  page.grid = {cell, columns, rows, top: titleHeight, lefts: grids.map((grid) => grid.x0)};
  g.textBaseline = 'middle';
  g.textAlign = 'center';
  for (const grid of grids) {
    g.fillStyle = '#282828';
    g.font = '14px sans-serif';
    g.textAlign = 'left';
    g.fillText(grid.title, grid.x0, titleHeight / 2);
    g.textAlign = 'center';
    g.font = `${Math.max(7, Math.floor(cell / 3.6))}px sans-serif`;
    for (let row = 0; row < rows; ++row) {
      for (let column = 0; column < columns; ++column) {
        const c = state.cells[row * columns + column];
        const x = grid.x0 + column * cell, y = titleHeight + row * cell;
        const px = left + column, py = top + row;
        let fill, ink;
        if (c[0]) {
          fill = grid.white(c) ? '#ffffff' : '#000000';
          ink = grid.white(c) ? '#282828' : '#f0f0f0';
        } else {
          const v = Math.max(0, Math.min(255, grid.value(c)));
          const shade = Math.round(160 + v * 80 / 255);
          fill = `rgb(${shade},${shade},${shade})`;
          ink = '#282828';
        }
        g.fillStyle = fill;
        g.fillRect(x, y, cell, cell);
        g.strokeStyle = '#bbbbbb';
        g.lineWidth = 1;
        g.strokeRect(x + 0.5, y + 0.5, cell - 1, cell - 1);
        if (c[5] && grid.title === 'TBitmap') drawReceived(g, c[5], x, y, cell);
        if (grid.targets.includes(`${px},${py}`)) {
          g.strokeStyle = marks.share.color;
          g.lineWidth = 2;
          g.setLineDash([4, 3]);
          g.strokeRect(x + 2, y + 2, cell - 4, cell - 4);
          g.setLineDash([]);
        }
        if (px === anchor.x && py === anchor.y) {
          const size = Math.max(8, cell / 4);
          drawMark(g, marks.anchor, x + 3, y + cell - size - 3, size);
        }
        if (px === at.x && py === at.y) {
          // A dark line and a light one inside it, so that one stands out
          // from either cell.
          g.lineWidth = 2;
          g.strokeStyle = marks.pixel_in_turn.color;
          g.strokeRect(x + 1, y + 1, cell - 2, cell - 2);
          g.strokeStyle = marks.pixel_in_turn.halo;
          g.strokeRect(x + 3, y + 3, cell - 6, cell - 6);
        }
        if (cell >= 20) {
          g.fillStyle = ink;
          g.fillText(grid.label(c), x + cell / 2, y + cell / 2);
        }
      }
    }
  }
}

// ---- presentation ----

function togglePresentation() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => document.body.classList.toggle('presenting'));
  }
}

document.addEventListener('fullscreenchange', () => {
  document.body.classList.toggle('presenting', !!document.fullscreenElement);
  drawSteps();
});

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
      goToPixel(Math.floor(x / page.zoom), Math.floor(y / page.zoom));
      $('steps').scrollIntoView({block: 'nearest'});
    });
  }
  $('stepCanvas').addEventListener('click', (event) => {
    const grid = page.grid;
    if (!page.state || !grid) return;
    const [x, y] = pointIn(event);
    for (const x0 of grid.lefts) {
      const column = Math.floor((x - x0) / grid.cell);
      const row = Math.floor((y - grid.top) / grid.cell);
      if (column >= 0 && column < grid.columns && row >= 0 && row < grid.rows)
        goToPixel(page.state.area.left + column, page.state.area.top + row);
    }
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
  $('limits').textContent = JSON.parse(page.module.limitsJson()).words;
}

HalftoneModule().then((module) => {
  page.module = module;
  wire();
  page.ready = true;
  document.body.dataset.ready = 'true';
}).catch((error) => showMessage(`無法啟動：${error}`));
