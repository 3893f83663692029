// The page's canvas keeps its drawing buffer when it is given the size it already has. A canvas
// with a WebGL context makes a new buffer (a round trip to the browser's GPU process) at every
// width or height assignment, the same value or not; SDL sizes the canvas at every resize, and
// while it makes its window it sizes it twice (to 1x1 first, to see whether the page's CSS sizes
// the canvas). The backend makes the window with Module.engineKeepCanvasSize set, so that those
// sizes are not applied, and then gives the canvas its size itself (emcc --js-library: this
// replaces emscripten's own function).
mergeInto(LibraryManager.library, {
  emscripten_set_canvas_element_size__deps: ['$findCanvasEventTarget'],
  emscripten_set_canvas_element_size__sig: 'iiii',
  emscripten_set_canvas_element_size: function (target, width, height) {
    var canvas = findCanvasEventTarget(target);
    if (!canvas) return -4; // EMSCRIPTEN_RESULT_UNKNOWN_TARGET
    if (Module['engineKeepCanvasSize']) return 0;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    return 0; // EMSCRIPTEN_RESULT_SUCCESS
  },
});
