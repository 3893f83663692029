// The browser side of the game's platform, run before the game's code starts (emcc --pre-js).
//
// Storage: the data folder is /data/Wendlemoor/Poptoy (XDG_DATA_HOME=/data), a folder kept in the
// browser's IndexedDB (IDBFS). It is read in while the code is being instantiated, before main()
// runs, and every change the game makes to it (each committed preference write, an analytics
// line) is written back as soon as the frame that made it returns: an answered write is kept
// once that copy completes, a few milliseconds later. Storage the browser refuses or that is
// full (a private window, a quota) leaves the game running on what it has in memory, and the
// player is told once, on screen, that progress will not be kept.
//
// What the page may set on Module before poptoy.js loads:
//   Module.poptoyPersist = false     no IndexedDB at all: memory only (automation)
//   Module.poptoyDataRoot = '/...'   where the data folder's root is mounted (default '/data'); its
//                                    IndexedDB database is named after it, so automation can keep
//                                    a storage of its own
//   Module.poptoyNotice(text)        shows a notice in the page (default: the page's own toast)
//   Module.poptoyOnSaved()           after each completed copy to IndexedDB
// and what it may read or call:
//   Module.poptoyStorage             'loading', 'kept', 'memory' (refused or full)
//   Module.poptoySync(callback)      callback(kept) once every change so far is copied
// (At preInit, which comes while the code is still being instantiated; preRun only comes after.)
Module['preInit'] = [].concat(Module['preInit'] || [], function () {
  var root = Module['poptoyDataRoot'] || '/data';
  Module['poptoyDataRoot'] = root;
  ENV['XDG_DATA_HOME'] = root;
  ENV['XDG_CACHE_HOME'] = '/cache';
  FS.mkdir(root);
  Module['poptoyStorage'] = 'memory';
  if (Module['poptoyPersist'] === false) return;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
    FS.mount(IDBFS, {}, root);
  } catch (e) {
    poptoyStorageLost(e);
    return;
  }
  Module['poptoyStorage'] = 'loading';
  addRunDependency('poptoy-storage');
  FS.syncfs(true, function (error) {
    if (error) {
      poptoyStorageLost(error);
    } else {
      Module['poptoyStorage'] = 'kept';
      poptoyWatchWrites();
    }
    removeRunDependency('poptoy-storage');
  });
});

// The player hears of it once; the game goes on from memory.
function poptoyStorageLost(error) {
  if (Module['poptoyStorage'] === 'memory' && Module['poptoyStorageTold']) return;
  Module['poptoyStorage'] = 'memory';
  Module['poptoyStorageTold'] = true;
  console.warn('poptoy: progress will not be kept: ' + (error && (error.message || error.name) || error));
  var text = 'Progress will not be kept: this browser is not letting the game save.';
  if (Module['poptoyNotice']) {
    Module['poptoyNotice'](text);
  } else if (typeof document !== 'undefined') {
    var toast = document.createElement('div');
    toast.id = 'poptoy-notice';
    toast.textContent = text;
    toast.setAttribute('role', 'status');
    toast.style.cssText = 'position:fixed;left:50%;top:calc(env(safe-area-inset-top,0px) + 16px);' +
      'transform:translateX(-50%);max-width:86vw;padding:12px 20px;border-radius:24px;' +
      'background:#fff8ee;color:#4a3b63;font:600 15px/1.35 Comfortaa,system-ui,sans-serif;' +
      'box-shadow:0 6px 20px rgba(74,59,99,.25);text-align:center;z-index:10;pointer-events:none;' +
      'transition:opacity .6s';
    document.body.appendChild(toast);
    setTimeout(function () { toast.style.opacity = '0'; }, 6000);
    setTimeout(function () { toast.remove(); }, 7000);
  }
}

// Every change under the data root is copied to IndexedDB right after the code that made it returns;
// one copy at a time, and one more if changes came while it ran.
function poptoyWatchWrites() {
  var dirty = false, busy = false, queued = false;
  var waiting = [];  // told when a copy that holds every change made before they asked completes
  var prefix = Module['poptoyDataRoot'] + '/';
  function inData(path) { return typeof path === 'string' && path.indexOf(prefix) === 0; }
  function tell(callbacks, kept) { callbacks.forEach(function (callback) { callback(kept); }); }
  function flush() {
    queued = false;
    if (Module['poptoyStorage'] !== 'kept') {
      tell(waiting.splice(0), false);
      return;
    }
    if (busy) return;
    if (!dirty) {
      tell(waiting.splice(0), true);
      return;
    }
    dirty = false;
    busy = true;
    var covered = waiting.splice(0);
    FS.syncfs(false, function (error) {
      busy = false;
      if (error) {
        poptoyStorageLost(error);
        tell(covered, false);
        tell(waiting.splice(0), false);
        return;
      }
      if (Module['poptoyOnSaved']) Module['poptoyOnSaved']();
      tell(covered, true);
      if (dirty || waiting.length) later();
    });
  }
  function later() {
    if (queued) return;
    queued = true;
    setTimeout(flush, 0);
  }
  function changed() {
    dirty = true;
    later();
  }
  function wrap(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(this, arguments);
      if (inData(pathOf.apply(null, arguments))) changed();
      return result;
    };
  }
  var streamPath = function (stream) { return stream && stream.path; };
  wrap('write', streamPath);
  wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
  wrap('truncate', function (path) { return typeof path === 'string' ? path : path && path.path; });
  wrap('unlink', function (path) { return path; });
  wrap('rename', function (from) { return from; });
  wrap('mkdir', function (path) { return path; });
  wrap('rmdir', function (path) { return path; });
  // What is not copied yet goes before the page does.
  addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') flush(); });
  addEventListener('pagehide', flush);
  // callback(kept) once every change made so far is in IndexedDB (or could not be put there).
  Module['poptoySync'] = function (callback) {
    if (callback) waiting.push(callback);
    dirty = true;
    later();
  };
}

// Browsers start sound only after a gesture of the player's: the first touch's end (or a click
// or a key) resumes the sound SDL opened, whatever it played meanwhile starting from there.
// The game opens its sound after its first frame. The browser's first sound of a page asks its
// audio service about the output device, a wait of a tenth of a second on the page's thread
// (a long frame); asking for the devices now, while the game starts, has that answer in hand.
(function () {
  if (typeof document === 'undefined') return;
  var media = navigator.mediaDevices;
  if (media && media.enumerateDevices) media.enumerateDevices().catch(function () {});
  function resume() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (context && context.state !== 'running' && context.resume) context.resume();
  }
  ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, resume, { capture: true, passive: true });
  });
})();
