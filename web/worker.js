// The module's own thread. The page runs the program's C++ here, off its
// main thread, so that opening a large picture (both halftones, the trace,
// the causes: seconds at the page's limit) never stops the page answering:
// it shows what is being worked on, scrolls and takes the next choice.
// Each message {id, name, args} calls the module's function name (or one of
// the few below) and answers {id, result} or {id, error}, in the order asked.
// A browser that starts no worker from the page gets the same calls on the
// page's own thread (page.js), only without the page answering meanwhile.
'use strict';

// The page's calls answered by module: the module's own functions and these.
function halftoneCalls(module) {
  const extras = {
    // A file the page was given, into the module's file system under its own
    // name (the loader's messages name it), opened, and removed.
    openFileBytes(name, bytes) {
      const folder = '/pictures';
      try { module.FS.mkdir(folder); } catch (e) { /* there already */ }
      const path = `${folder}/${name.replace(/\//g, '_')}`;
      module.FS.writeFile(path, bytes);
      try {
        return module.openFile(path);
      } finally {
        module.FS.unlink(path);
      }
    },
    // A picture's RGBA bytes, copied out of the module's memory to be sent.
    pictureRgba(which) {
      const view = module.pictureRgba(which);
      return view ? view.slice() : null;
    },
    // The step view after action, and its drawing: one message a key.
    stepAndDraw(action, x, y, playing, speed, draw) {
      const state = module.step(action, x, y, playing, speed);
      const drawing = state === 'null' ? 'null'
        : module.drawStep(draw.width, draw.height, draw.text, draw.presenting, draw.keys);
      return {state, drawing};
    },
    setTextFont(font) {
      module.textFont = font;
      return '';
    },
  };
  return (name, args) => (extras[name] ? extras[name](...args) : module[name](...args));
}

if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  const answering = HalftoneModule().then(halftoneCalls);
  onmessage = async ({data: {id, name, args}}) => {
    const answer = await answering;
    try {
      const result = answer(name, args);
      postMessage({id, result}, result instanceof Uint8Array ? [result.buffer] : []);
    } catch (error) {
      postMessage({id, error: String(error)});
    }
  };
}
