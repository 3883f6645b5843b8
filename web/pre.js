// Runs in the page before the game starts: the options from the page's address, the saved
// data back from IndexedDB, the input script fetched into the game's file system.
(function () {
  'use strict';
  // The folder kept in IndexedDB; every other folder lasts as long as the page.
  const saves = '/saves';
  // Options a page address may give, and what their values may be. Paths are names in the
  // page's own memory; the presets that overwrite saves only go with a throwaway data folder.
  const numbers = ['seed', 'frames', 'seconds', 'scene', 'level', 'ruby', 'unlock-level'];
  const outputs = ['dump-state', 'screenshot', 'audio-log'];
  const presets = ['ruby', 'unlock-level', 'clear-prefs'];
  const params = new URLSearchParams(location.search);
  const args = [];
  let script = null;
  let dataDir = saves;
  // (No destructuring here: the build's JavaScript minifier mangles it.)
  params.forEach(function (value, name) {
    if (numbers.includes(name) && /^-?[0-9]+(\.[0-9]+)?$/.test(value)) {
      args.push('--' + name, value);
    } else if (outputs.includes(name) && /^[A-Za-z0-9_.-]+$/.test(value)) {
      args.push('--' + name, '/out/' + value);
    } else if (name === 'data-dir' && /^[A-Za-z0-9_-]+$/.test(value)) {
      dataDir = '/tmp/' + value;
    } else if (name === 'clear-prefs' && value === '') {
      args.push('--clear-prefs');
    } else if (name === 'verbose' && value === '') {
      args.push('--verbose');
    } else if (name === 'script') {
      const url = new URL(value, location.href);
      if (url.origin === location.origin) {
        script = url.href;
        args.push('--script', '/input/script.txt');
      } else {
        console.warn('marblechain: a script from another site is not read: ' + value);
      }
    } else {
      console.warn('marblechain: option not taken from the address: ' + name);
    }
  });
  if (dataDir === saves) {
    for (let i = 0; i < args.length; ++i) {
      if (presets.includes(args[i].slice(2))) {
        console.warn('marblechain: ' + args[i] + ' needs data-dir=NAME, a folder apart from the saves');
        args.splice(i, args[i] === '--clear-prefs' ? 1 : 2);
        --i;
      }
    }
  }
  Module.arguments = ['--data-dir', dataDir].concat(args);

  let syncing = false, again = false;
  Module.savesSynced = 0;
  // After each save: one copy to IndexedDB at a time, and one more if saves came meanwhile.
  Module.syncSaves = function () {
    if (dataDir !== saves) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('marblechain: saves not stored: ' + err);
      if (again) { again = false; Module.syncSaves(); } else { Module.savesSynced++; }
    });
  };
  Module.onGameEnd = function (code) { Module.gameEnded = code; };
  Module.readOutput = function (name) { return FS.readFile('/out/' + name, { encoding: 'utf8' }); };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(saves);
    FS.mount(IDBFS, {}, saves);
    FS.mkdir('/out');
    FS.mkdir('/input');
    addRunDependency('saves');
    FS.syncfs(true, function (err) {
      if (err) console.error('marblechain: saves not read: ' + err);
      removeRunDependency('saves');
    });
    if (script) {
      addRunDependency('script');
      fetch(script).then(function (r) {
        if (!r.ok) throw new Error('status ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile('/input/script.txt', text);
      }).catch(function (e) {
        console.error('marblechain: script not fetched: ' + e);
      }).finally(function () { removeRunDependency('script'); });
    }
  });
})();
