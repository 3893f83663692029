// What the page's address asks of the game, read before the game loads, and its offline copy.
//
//   index.html?drive           automation: the drive's commands through poptoyDrive(line), frames
//                              only when a command runs them, and a storage of its own (the
//                              IndexedDB database "/drive"), emptied at each start
//   index.html?drive&keep      the same, keeping what the last automated page stored
//   index.html?scene=Main&category=C&model=M   start straight in a toy (as --scene ... on desktop)
//
// A player's page (no query) has no drive and never touches automation's storage, nor automation
// the player's. The service worker is registered once the first frame is drawn, so that its
// download of the whole game never competes with the start nor with the assets that follow it.
(function () {
  var query = new URLSearchParams(location.search);
  var args = [];
  if (query.has('drive')) {
    args.push('--drive', '--data-dir', '/drive/poptoy');
    Module.poptoyDataRoot = '/drive';
    // Deleted before the game's storage opens it: an open waits for a pending deletion of the
    // same database, so the game reads it in empty.
    if (!query.has('keep') && typeof indexedDB !== 'undefined' && indexedDB) indexedDB.deleteDatabase('/drive');
  }
  ['scene', 'category', 'model'].forEach(function (key) {
    if (query.has(key)) args.push('--' + key, query.get(key));
  });
  Module.arguments = args;

  // Once the menu is drawn and the rest of the assets are in: the worker's own download then
  // finds every file in the browser's cache and fetches nothing twice.
  addEventListener('enginefirstframe', function () {
    if (!('serviceWorker' in navigator)) return;
    (function register() {
      if (!Module.engineAssetsReady) return setTimeout(register, 250);
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        // Plain http from another machine is no secure context: the game plays, but not offline.
        console.warn('poptoy: no offline copy: ' + e);
      });
    })();
  });
})();
