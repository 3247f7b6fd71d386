// Added to the module (--post-js): pixels the browser decoded, RGBA from the
// top row, opened as the module's openPixelRoom opens them; "" or the
// page's message.
Module['openPixels'] = function(width, height, rgba) {
  const room = Module['pixelRoom'](width, height);
  if (typeof room === 'string') return room;
  if (rgba.length !== room.length) return 'Bitmap image is not valid.';
  room.set(rgba);
  return Module['openPixelRoom']();
};

// The width of a line of text at a character height of pixels, for the
// drawing's layout: measured by a canvas in the page's font (an offscreen
// one on the module's own thread), so that the layout fits what the page
// draws. Under Node (the bridge's check) there is no canvas: a full-width
// character counts one character height, any other six tenths of one.
Module['textFont'] = 'sans-serif';
Module['measureText'] = (function() {
  let context = null;
  return function(text, pixels) {
    if (!context && typeof OffscreenCanvas !== 'undefined') context = new OffscreenCanvas(1, 1).getContext('2d');
    if (!context && typeof document !== 'undefined') context = document.createElement('canvas').getContext('2d');
    if (context) {
      context.font = `${pixels}px ${Module['textFont']}`;
      return context.measureText(text).width;
    }
    let width = 0;
    for (const character of text) width += character.codePointAt(0) >= 0x2E80 ? pixels : pixels * 0.6;
    return width;
  };
})();
