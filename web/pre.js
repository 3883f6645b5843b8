// Runs in the page before the game starts: the options from the page's address, the saved
// data back from IndexedDB, the input script fetched into the game's file system.
(function () {
  'use strict';
  // The player's own saves, kept in IndexedDB; data-dir=NAME gives a save of its own, kept
  // there too but apart, so trying things out never touches the player's progress.
  const saves = '/saves';
  const drafts = '/drafts';
  // Options a page address may give. Numbers go to the game as they stand: it reads them
  // and says what is wrong with one, in the same words as on the desktop. Paths are names
  // in the page's own memory.
  const numbers = ['seed', 'frames', 'seconds', 'scene', 'level', 'ruby', 'unlock-level'];
  const outputs = ['dump-state', 'screenshot', 'audio-log'];
  const params = new URLSearchParams(location.search);
  const args = [];
  let script = null;
  let dataDir = saves;
  let refused = null;
  const refuse = function (why) { refused = refused || 'marblechain: ' + why; };
  // (No destructuring here: the build's JavaScript minifier mangles it.)
  params.forEach(function (value, name) {
    if (numbers.includes(name)) {
      args.push('--' + name, value);
    } else if (outputs.includes(name)) {
      if (/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(value)) args.push('--' + name, '/out/' + value);
      else refuse(name + ' needs a plain file name (letters, digits, ".", "-", "_"), not "' + value + '"');
    } else if (name === 'editor') {
      // Taken below, with the level links.
    } else if (name === 'data-dir') {
      if (/^[A-Za-z0-9_-]+$/.test(value)) dataDir = '/data/' + value;
      else refuse('data-dir needs a name of letters, digits, "-" and "_", not "' + value + '"');
    } else if (name === 'clear-prefs') {
      args.push('--clear-prefs');
    } else if (name === 'verbose') {
      // The whole engine log, and the page's own notes, to the console (errors only otherwise).
      if (value === '' || value === '1') args.push('--verbose');
    } else if (name === 'autoplay') {
      args.push('--autoplay');
      if (value !== '') args.push(value);
    } else if (name === 'script') {
      const url = new URL(value, location.href);
      if (url.origin !== location.origin) {
        refuse('a script is only read from this site, not from ' + url.origin);
      } else {
        script = url.href;
        // Named as on the site, so the game's messages name the file the link gave.
        const file = url.pathname.split('/').pop().replace(/[^A-Za-z0-9_.-]/g, '_') || 'script';
        args.push('--script', '/input/' + file);
      }
    } else {
      Module.note('option not taken from the address: ' + name);
    }
  });
  // The level editor (?editor=N) and a level link (#level=CODE to play, #edit=CODE to edit)
  // run on a throwaway save in memory: the player's own is never touched. The editor's
  // levels and its kept drafts are the page's own storage (/drafts, in IndexedDB, apart
  // from the saves); a link to play is put in a folder in memory.
  const hash = new URLSearchParams(location.hash.slice(1));
  let overlay = null;
  if (params.has('editor')) {
    args.push('--editor', params.get('editor'));
    overlay = drafts;
  }
  if (hash.has('edit')) {
    args.push('--edit-link', hash.get('edit'));
    overlay = drafts;
  } else if (hash.has('level')) {
    args.push('--level-link', hash.get('level'));
    overlay = overlay || '/link';
  }
  if (overlay) {
    args.push('--content-dir', overlay);
    if (dataDir === saves) dataDir = '/scratch';
  }
  // Another link pasted into the same tab changes the fragment alone: start again on it.
  addEventListener('hashchange', function () { location.reload(); });
  // On the player's own saves the game refuses whatever would change them past play.
  if (dataDir === saves) args.push('--guard-save');
  Module.arguments = ['--data-dir', dataDir].concat(args);
  if (refused) {
    Module.noInitialRun = true;
    Module.endPage(2, refused);
  }

  let syncing = false, again = false;
  Module.savesSynced = 0;
  // After each save: one copy to IndexedDB at a time, and one more if saves came meanwhile.
  Module.syncSaves = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('marblechain: saves not stored: ' + err);
      if (again) { again = false; Module.syncSaves(); } else { Module.savesSynced++; }
    });
  };
  // Whether a copy to IndexedDB is still under way or due.
  Module.savesPending = function () { return syncing || again; };
  Module.onGameEnd = function (code) { Module.endPage(code); };
  Module.readOutput = function (name) { return FS.readFile('/out/' + name, { encoding: 'utf8' }); };

  // The browser's application pause: a hidden page, or one being left (a phone may end it
  // then without a word). The game pauses, silences its sound and saves at once, from the
  // event itself: a hidden page gets no more frames.
  const pauseForPage = function () { if (Module.appPause) Module.appPause(document.visibilityState === 'hidden'); };
  document.addEventListener('visibilitychange', pauseForPage);
  addEventListener('pageshow', pauseForPage);
  addEventListener('pagehide', function () { if (Module.appPause) Module.appPause(true); });
  Module.onAppPauseReady = pauseForPage;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(saves);
    FS.mount(IDBFS, {}, saves);
    if (dataDir.startsWith('/data/')) {
      FS.mkdir('/data');
      FS.mkdir(dataDir);
      FS.mount(IDBFS, {}, dataDir);
    } else if (dataDir !== saves) {
      FS.mkdir(dataDir);
    }
    if (overlay === drafts) {
      FS.mkdir(drafts);
      FS.mount(IDBFS, {}, drafts);
    } else if (overlay) {
      FS.mkdir(overlay);
    }
    FS.mkdir('/out');
    FS.mkdir('/input');
    addRunDependency('saves');
    FS.syncfs(true, function (err) {
      if (err) console.error('marblechain: saves not read: ' + err);
      removeRunDependency('saves');
    });
    if (script) {
      // Until it is in, the game waits; a script that cannot be had ends the page here.
      addRunDependency('script');
      fetch(script).then(function (r) {
        if (!r.ok) throw new Error('status ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile(Module.arguments[Module.arguments.indexOf('--script') + 1], text);
        removeRunDependency('script');
      }).catch(function (e) {
        Module.endPage(2, 'marblechain: the script ' + params.get('script') + ' could not be fetched (' + e.message + ')');
      });
    }
  });
})();
