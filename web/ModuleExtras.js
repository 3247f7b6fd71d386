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
