// The canvas's drawing resolution. The game's art is made for a 720 x 1280 board: drawn
// larger than that on the device, more pixels cost frames and show nothing new, so the
// device's pixel ratio is taken only up to where the board reaches its own size (and never
// below one canvas pixel per page pixel).
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1;
    var maxBoardScale = Module.maxBoardScale || 1;
    var box = Module.canvas && Module.canvas.getBoundingClientRect();
    var fit = box ? Math.min(box.width / 720, box.height / 1280) : 0;
    return fit > 0 ? Math.min(ratio, Math.max(1, maxBoardScale / fit)) : ratio;
  }
});
