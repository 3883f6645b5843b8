// Drives the browser edition in headless chromium: home, the map, level 1, a few shots,
// the pause dialog and back, with screenshots; the state dump after the script must equal
// the desktop build's for the same seed and script. Then saves across a reload, a win kept
// by a reload at once, bad addresses, the download's progress, an offline start from the
// service worker's copy, an update behind a host's old dates, a hidden page's pause and
// silence, and the frame rate of a phone at pixel ratio 3.
// Usage: node drive.mjs SITE_FOLDER NATIVE_DUMP OUT_FOLDER
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [site, nativeDump, out] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
const seed = 5, seconds = 17;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.txt': 'text/plain', '.data': 'application/octet-stream' };

// The site as published, and the test's own script under /test/. Like many static hosts
// it sends an old Last-Modified date and no Cache-Control, which lets the browser keep its
// copies. `rebuilt` serves the same site after a rebuild with a content change: a text of
// the dialogs changed, and so the service worker's version.
const oldDate = 'Mon, 01 Jan 2024 00:00:00 GMT';
const server = http.createServer(function (req, res) {
  const url = new URL(req.url, 'http://x');
  let file = url.pathname.startsWith('/test/') ? path.join(here, path.basename(url.pathname))
    : path.join(site, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
  if (!file.startsWith(site) && !file.startsWith(here)) file = '';
  fs.readFile(file, function (err, data) {
    if (err) { res.writeHead(404); res.end(); return; }
    if (server.rebuilt && file === path.join(site, 'marblechain.data')) data = swap(data, 'Level Complete!', 'Level Kompleet!');
    if (server.rebuilt && file === path.join(site, 'sw.js')) data = Buffer.from(String(data).replace(/(const version = '[^']*)'/, "$1-rebuilt'"));
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Last-Modified': oldDate });
    res.end(data);
  });
});
function swap(data, from, to) {
  const copy = Buffer.from(data);
  const at = copy.indexOf(from);
  if (at >= 0) copy.write(to, at);
  return copy;
}
await new Promise(function (ok) { server.listen(0, '127.0.0.1', ok); });
const base = 'http://127.0.0.1:' + server.address().port + '/';
const sleep = function (ms) { return new Promise(function (ok) { setTimeout(ok, ms); }); };
const phone = { width: 360, height: 720, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const launch = function (extra) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'].concat(extra || []),
  });
};

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}
const settingsOf = function (dir) {
  const file = '"/data/' + dir + '/settings.json"';
  return '(typeof FS === "undefined" || !FS.analyzePath(' + file + ').exists ? "" : FS.readFile(' + file + ', { encoding: "utf8" }))';
};

// A win kept by a reload at once, in a browser of its own beside the rest: the bot plays
// level 1 on a save of its own; the moment the win is in the page's store (the result
// dialog is up), the page is reloaded, and the map must show level 2 open and level 1's stars.
async function winThenReload() {
  const own = await launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    const page = await own.newPage();
    await page.setViewport(phone);
    await page.goto(base + '?data-dir=win&autoplay&level=1&seed=33&seconds=300');
    const won = settingsOf('win') + '.includes("num_star_level_1") && !Module.savesPending()';
    await page.waitForFunction('typeof FS !== "undefined"', { timeout: 60000 });
    const deadline = Date.now() + 240000;
    while (!(await page.evaluate(won))) {
      if (Date.now() > deadline) throw new Error('no win stored by ' + (await page.evaluate('Module.gameTime')) + ' s of game time');
      await sleep(20);
    }
    const wonAt = await page.evaluate('Module.gameTime');
    await page.goto(base + '?data-dir=win&scene=1&frames=3&dump-state=map.json');
    await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 60000 });
    const map = JSON.parse(await page.evaluate('Module.readOutput("map.json")'));
    const parts = map.objects.flatMap(function (o) { return o.components || []; });
    const controller = parts.find(function (c) { return c.unlockLevel !== undefined; });
    const first = parts.find(function (c) { return c.level === 1 && c.stars !== undefined; });
    check(controller && controller.unlockLevel === 2 && first && first.stars >= 1,
      'a win survives a reload at once (won at ' + (wonAt || 0).toFixed(1) + ' s; then level ' +
      (controller ? controller.unlockLevel : '?') + ' open, level 1 with ' + (first ? first.stars : '?') + ' stars)');
  } finally {
    await own.close();
  }
}
const winning = winThenReload().catch(function (e) { check(false, 'a win survives a reload at once: ' + e.message); });

const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
try {
  const page = await browser.newPage();
  // A phone's portrait screen at twice its pixel density.
  await page.setViewport(phone);
  const errors = [];
  page.on('pageerror', function (e) { errors.push(e.message); });
  page.on('console', function (m) { if (m.type() === 'error') errors.push(m.text()); });
  // Lines of the game and the page; Chromium's own notice of SDL's audio node is not one.
  const chatter = [];
  page.on('console', function (m) { if (!m.text().startsWith('The ScriptProcessorNode is deprecated')) chatter.push(m.text()); });

  const started = Date.now();
  await page.goto(base + '?seed=' + seed + '&seconds=' + seconds + '&data-dir=flow&dump-state=end.json&script=test/flow.txt');
  // Screenshots at moments of game time: the page may run slower than real time.
  const shots = [[0.5, '1-home'], [2.5, '2-map'], [8.5, '3-level1'], [13, '4-shots'], [14.5, '5-pause'], [16, '6-back']];
  let canvas = [];
  for (const [at, name] of shots) {
    await page.waitForFunction('(Module.gameTime || 0) >= ' + at, { timeout: 120000, polling: 50 });
    await page.screenshot({ path: path.join(out, name + '.png') });
    if (!canvas.length) canvas = await page.evaluate('[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]');
  }
  await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 120000 });
  const firstFrame = await page.evaluate('Module.firstFrameAt');
  console.log('first frame on screen after ' + Math.round(firstFrame) + ' ms; whole run ' + (Date.now() - started) + ' ms');
  check(await page.evaluate('Module.gameEnded') === 0, 'the run ends with exit code 0');
  check(canvas[0] === 720 && canvas[1] === 1440 && canvas[2] === 360 && canvas[3] === 720,
    'the canvas fills the page at its pixel density (' + canvas.join(' x ') + ')');
  const dump = JSON.parse(await page.evaluate('Module.readOutput("end.json")'));
  fs.writeFileSync(path.join(out, 'web-dump.json'), JSON.stringify(dump, null, 1));
  const native = JSON.parse(fs.readFileSync(nativeDump, 'utf8'));
  check(dump.sceneName === 'play', 'the run ends in the play scene (' + dump.sceneName + ')');
  check(JSON.stringify(dump) === JSON.stringify(native), 'the state dump equals the desktop build\'s');
  check(chatter.length === 0, 'the console stays quiet without ?verbose=1' + (chatter.length ? ': ' + chatter.slice(0, 3).join(' | ') : ''));

  // Rotation: the canvas follows the page to landscape, at the same density.
  await page.goto(base + '?seconds=3&data-dir=turn&verbose=1');
  await page.waitForFunction('(Module.gameTime || 0) >= 0.5', { timeout: 60000, polling: 50 });
  await page.setViewport({ width: 720, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.waitForFunction('(Module.gameTime || 0) >= 1.5', { timeout: 60000, polling: 50 });
  await page.screenshot({ path: path.join(out, '7-landscape.png') });
  const turned = await page.evaluate('[canvas.width, canvas.height]');
  check(turned[0] === 1440 && turned[1] === 720, 'the canvas follows a turn to landscape (' + turned.join(' x ') + ')');
  await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 60000 });
  check(chatter.some(function (t) { return t.startsWith('[info]'); }), 'the log reaches the console with ?verbose=1');
  await page.setViewport(phone);

  // Saves: two runs on the kept folder; the second must count the home scene's second entry,
  // which it only knows from the first run's saves, read back from IndexedDB.
  const entries = [];
  for (let run = 0; run < 2; ++run) {
    await page.goto(base + '?frames=2&dump-state=home.json');
    await page.waitForFunction('Module.gameEnded !== undefined && Module.savesSynced > 0', { timeout: 60000 });
    const home = JSON.parse(await page.evaluate('Module.readOutput("home.json")'));
    const controller = home.objects.flatMap(function (o) { return o.components || []; })
      .find(function (c) { return c.numofEnterScene !== undefined; });
    entries.push(controller ? controller.numofEnterScene : -1);
  }
  check(entries[0] >= 1 && entries[1] === entries[0] + 1, 'the saves survive a reload (home entered ' + entries.join(', then ') + ' times)');

  check(errors.length === 0, 'no errors on the page' + (errors.length ? ': ' + errors.join(' | ') : ''));

  // The level editor at the phone's size, on a throwaway save: a node dragged and the level
  // shared; the edit kept in the page's storage across a reload; the link opens the level to
  // play; a damaged link is refused.
  const ownSave = await page.evaluate('FS.readFile("/saves/settings.json", { encoding: "utf8" })');
  await page.goto(base + '?editor=1&seconds=2&dump-state=editor.json&script=test/share.txt');
  await page.waitForFunction('(Module.gameTime || 0) >= 1.3', { timeout: 60000, polling: 50 });
  await page.screenshot({ path: path.join(out, '11-editor.png') });
  await page.waitForFunction('Module.gameEnded !== undefined && !Module.savesPending()', { timeout: 60000 });
  const edited = JSON.parse(await page.evaluate('Module.readOutput("editor.json")'));
  const editorOf = function (d) { return d.objects.flatMap(function (o) { return o.components || []; }).find(function (c) { return c.type === 'LevelEditor'; }) || {}; };
  const made = editorOf(edited);
  check(edited.sceneName === 'editor' && made.level === 1 && JSON.stringify(made.paths[0][18]) === '[0.12,3.3]',
    '?editor=1 opens the editor on level 1 and takes a drag (' + edited.sceneName + ', node 18 at ' + JSON.stringify((made.paths || [[]])[0][18]) + ')');
  const link = made.link || '';
  check(link.startsWith(base + '#level=') && await page.evaluate('document.getElementById("share-link").value') === link,
    'Share gives a link to the page and shows it (' + link.length + ' characters)');
  const downloads = await page.evaluate('JSON.stringify(Module.downloads || [])');
  check(downloads === '["Path_Level_1.json","Level_1.json"]', 'Download hands the level\'s two files to the browser (' + downloads + ')');
  check(await page.evaluate('FS.readFile("/saves/settings.json", { encoding: "utf8" })') === ownSave &&
        await page.evaluate('FS.analyzePath("/scratch/settings.json").exists'), 'the editor runs on a throwaway save');
  await page.goto(base + '?editor=1&frames=3&dump-state=kept.json');
  await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 60000 });
  const kept = editorOf(JSON.parse(await page.evaluate('Module.readOutput("kept.json")')));
  check(JSON.stringify(kept.paths[0][18]) === '[0.12,3.3]' && kept.said === 'Level 1 as you left it (not saved)',
    'the edit survives a reload (' + kept.said + ')');
  const code = link.slice(link.indexOf('#level=') + 7);
  await page.goto(base + '?frames=90&dump-state=linked.json#level=' + code);
  await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 60000 });
  const linked = JSON.parse(await page.evaluate('Module.readOutput("linked.json")'));
  const linkedNodes = await page.evaluate('FS.readFile("/link/templates/Path_Level_1.json", { encoding: "utf8" })');
  check(await page.evaluate('Module.gameEnded') === 0 && linked.sceneName === 'play' && /0\.12,\s*3\.3,/.test(linkedNodes),
    'a shared link opens its level to play (' + linked.sceneName + ')');
  const damaged = code.slice(0, 30) + (code[30] === 'x' ? 'y' : 'x') + code.slice(31);
  await page.goto(base + '#level=' + damaged);
  await page.waitForFunction('Module.gameEnded !== undefined && document.getElementById("message")', { timeout: 60000 });
  await page.screenshot({ path: path.join(out, '12-damaged-link.png') });
  const refusal = await page.evaluate('[Module.gameEnded, document.getElementById("message").textContent]');
  check(refusal[0] === 2 && refusal[1].startsWith('This shared level cannot be opened: the level link is damaged'),
    'a damaged link shows the refusal ("' + refusal[1] + '")');
  errors.length = 0;  // the refusal is an error line, as it should be

  // Bad addresses: the game's own message on the page, the end flag, a link to start normally.
  const bad = [
    ['script=test/missing.txt&data-dir=bad', 2, 'the script test/missing.txt could not be fetched (status 404)'],
    ['script=sw.js&data-dir=bad', 2, '/input/sw.js:'],
    ['script=test/flow.txt', 2, "--script would change a player's own save"],
    ['script=http://example.com/x.txt&data-dir=bad', 2, 'a script is only read from this site'],
    ['seed=-1', 2, '--seed needs a whole number, not "-1"'],
    ['seed=' + '7'.repeat(100000), 2, '--seed needs a whole number, not "777'],
    ['level=1.5', 2, '--level needs a level number (1 and up), not "1.5"'],
    ['level=0', 2, '--level needs a level number (1 and up), not "0"'],
    ['level=99999', 2, '--level 99999 cannot be played'],
    ['level=130', 2, '--level 130 is not unlocked yet (this save has levels 1 to 1)'],
    ['ruby=500', 2, "--ruby would change a player's own save"],
    ['dump-state=../x', 2, 'dump-state needs a plain file name'],
    ['frames=1', 0, 'The game has ended.'],
  ];
  for (const [query, code, says] of bad) {
    await page.goto(base + '?' + query);
    await page.waitForFunction('Module.gameEnded !== undefined && document.getElementById("message")', { timeout: 60000 });
    const seen = await page.evaluate('[Module.gameEnded, document.getElementById("message").textContent, ' +
      'document.getElementById("start").getAttribute("href"), getComputedStyle(document.getElementById("status")).display]');
    const shown = seen[1].length > 120 ? seen[1].slice(0, 120) + '...' : seen[1];
    check(seen[0] === code && seen[1].includes(says) && seen[2] === '/' && seen[3] !== 'none',
      'address ?' + (query.length > 40 ? query.slice(0, 40) + '...' : query) + ' ends with code ' + seen[0] + ' and says "' + shown + '"');
    if (query === 'level=130') await page.screenshot({ path: path.join(out, '8-bad-link.png') });
  }
  errors.length = 0;  // each said what was wrong, as it should
  await page.click('#start');
  await page.waitForFunction('Module.firstFrameAt > 0', { timeout: 60000 });
  check(await page.evaluate('location.search === "" && Module.gameEnded === undefined'), 'the page\'s link starts the game normally');

  // Installable: the manifest's icons load; offline, the service worker's copy starts the game.
  const manifest = await page.evaluate('fetch("manifest.webmanifest").then(r => r.json())');
  check(manifest.display === 'standalone' && manifest.orientation === 'portrait', 'the manifest asks for a standalone portrait app');
  const cdp = await page.target().createCDPSession();
  const app = await cdp.send('Page.getAppId');
  check(manifest.id && app.appId === base + manifest.id, 'the manifest names the app (' + app.appId + ')');
  for (const icon of manifest.icons) {
    const size = await page.evaluate('new Promise(ok => { const i = new Image(); i.onload = () => ok(i.width + "x" + i.height); i.onerror = () => ok("none"); i.src = "' + icon.src + '"; })');
    check(size === icon.sizes, 'icon ' + icon.src + ' is ' + icon.sizes + ' (' + size + ')');
  }
  await page.evaluate('navigator.serviceWorker.ready');
  await page.setOfflineMode(true);
  await page.goto(base + '?frames=30');
  await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 60000 }).catch(function () {});
  check(await page.evaluate('typeof Module !== "undefined" && Module.firstFrameAt > 0'), 'the game starts offline');
  await page.setOfflineMode(false);
  check(errors.length === 0, 'no errors on the page after a normal start and offline' + (errors.length ? ': ' + errors.join(' | ') : ''));
} finally {
  await browser.close();
}

// The download's progress, and an update behind the host's old dates, in a browser with
// nothing kept yet.
const fresh = await launch(['--autoplay-policy=no-user-gesture-required']);
try {
  const page = await fresh.newPage();
  await page.setViewport(phone);
  await page.evaluateOnNewDocument(function () {
    window.seenStatus = [];
    document.addEventListener('DOMContentLoaded', function () {
      const box = document.getElementById('status');
      const note = function () { if (!box.hidden) window.seenStatus.push(box.textContent); };
      note();
      new MutationObserver(note).observe(box, { childList: true, characterData: true, subtree: true });
    });
  });
  // A slow line (4 MB/s), so the progress can be seen.
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 4e6, uploadThroughput: 1e6 });
  const sizes = JSON.parse(fs.readFileSync(path.join(site, 'index.html'), 'utf8').match(/var sizes = (\{[^}]*\})/)[1]);
  const total = (Object.values(sizes).reduce(function (a, b) { return a + b; }) / 1048576).toFixed(1);
  await page.goto(base + '?frames=30&data-dir=fresh');
  await page.waitForFunction('window.seenStatus.some(t => /^Loading [1-9]/.test(t))', { timeout: 60000, polling: 20 });
  await page.screenshot({ path: path.join(out, '9-loading.png') });
  await page.waitForFunction('Module.firstFrameAt > 0', { timeout: 120000 });
  const seen = await page.evaluate('[window.seenStatus, document.getElementById("status").hidden]');
  const counts = seen[0].map(function (t) { const m = t.match(/^Loading ([0-9.]+) of ([0-9.]+) MB$/); return m ? [+m[1], m[2]] : null; })
    .filter(Boolean);
  const rising = counts.every(function (c, i) { return i === 0 || c[0] >= counts[i - 1][0]; });
  check(counts.length > 3 && rising && counts.every(function (c) { return c[1] === total; }) &&
        seen[0][seen[0].length - 1] === 'Starting...' && seen[1],
    'the page shows the download\'s progress of ' + total + ' MB (' + counts.length + ' steps, then "' +
    seen[0][seen[0].length - 1] + '") until the first frame');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // The update: the first start after a rebuild runs the copy the page has and fetches the
  // new one; the second start is the new build.
  await page.evaluate('navigator.serviceWorker.ready');
  const build = function () {
    return page.evaluate('FS.readFile("/content/templates/dialogs.json", { encoding: "utf8" }).includes("Level Kompleet!") ? "new" : "old"');
  };
  server.rebuilt = true;
  const seenBuilds = [];
  for (let start = 0; start < 2; ++start) {
    await page.goto(base + '?frames=30&data-dir=fresh');
    await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 60000 });
    seenBuilds.push(await build());
    await page.waitForFunction('caches.keys().then(k => k.length === 1 && k[0].endsWith("-rebuilt"))', { timeout: 60000, polling: 200 })
      .catch(function () {});
  }
  check(seenBuilds[0] === 'old' && seenBuilds[1] === 'new', 'an update behind old Last-Modified dates arrives on the second start (' +
    seenBuilds.join(', then ') + ')');
  server.rebuilt = false;
} finally {
  await fresh.close();
}

// A hidden page pauses the game, saves and goes silent from its own event: a hidden tab
// gets no frames, so the frames are stopped here as the browser would.
const strict = await launch();
try {
  const page = await strict.newPage();
  await page.setViewport({ width: 360, height: 720, deviceScaleFactor: 2 });
  // Each sound the page plays passes a meter on its way out.
  await page.evaluateOnNewDocument(function () {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target) {
      if (target instanceof AudioDestinationNode && !(this instanceof AnalyserNode)) {
        const meter = this.context.createAnalyser();
        window.meters = (window.meters || []).concat([meter]);
        connect.call(this, meter);
        return connect.call(meter, target);
      }
      return connect.apply(this, arguments);
    };
    window.level = function () {
      let sum = 0, n = 0;
      for (const m of window.meters || []) {
        const wave = new Float32Array(m.fftSize);
        m.getFloatTimeDomainData(wave);
        for (const v of wave) { sum += v * v; ++n; }
      }
      return n ? Math.sqrt(sum / n) : 0;
    };
  });
  await page.goto(base + '?seconds=30&data-dir=hidden&script=test/hidden.txt');
  await page.waitForFunction('(Module.gameTime || 0) >= 1.5', { timeout: 60000, polling: 50 });
  const loudest = async function () {
    let top = 0;
    for (let i = 0; i < 10; ++i) { top = Math.max(top, await page.evaluate('window.level()')); await sleep(50); }
    return top;
  };
  const heard = await loudest();
  const hide = function (hidden) {
    return page.evaluate(function (h) {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  };
  const saved = function () { return page.evaluate(settingsOf('hidden') + '.includes("sound_enabled")'); };
  const savedBefore = await saved();
  await page.evaluate('Module.pauseMainLoop()');
  await hide(true);
  await page.waitForFunction('!Module.savesPending()', { timeout: 5000 }).catch(function () {});
  const savedHidden = await saved();
  await page.evaluate('Module.resumeMainLoop()');
  await sleep(300);
  const hiddenAt = await page.evaluate('Module.gameTime');
  const clock = 'Module.SDL2.audioContext.currentTime';
  const context = [await page.evaluate('Module.SDL2.audioContext.state'), await page.evaluate(clock)];
  await sleep(500);
  const stillAt = await page.evaluate('Module.gameTime');
  context.push(await page.evaluate(clock));
  await hide(false);
  await page.waitForFunction('Module.gameTime > ' + stillAt, { timeout: 5000 }).catch(function () {});
  const backAt = await page.evaluate('Module.gameTime');
  const back = await page.evaluate('Module.SDL2.audioContext.state');
  await sleep(300);
  const heardBack = await loudest();
  check(!savedBefore && savedHidden, 'a hidden page saves at once, with no frame to run in (sound switch saved ' +
    savedBefore + ' before, ' + savedHidden + ' hidden)');
  check(stillAt === hiddenAt && backAt > stillAt, 'a hidden page pauses the game, and it goes on when shown (' +
    [hiddenAt, stillAt, backAt].map(function (t) { return t.toFixed(2); }).join(', ') + ')');
  // A suspended context renders nothing: its clock stands (a meter would hold its last reading).
  check(heard > 0.001 && context[0] === 'suspended' && context[2] === context[1] && back === 'running' && heardBack > 0.001,
    'a hidden page is silent (output level ' + heard.toFixed(4) + ' shown; audio ' + context[0] + ', its clock at ' +
    context[1].toFixed(2) + ' then ' + context[2].toFixed(2) + '; then ' + back + ', level ' + heardBack.toFixed(4) + ')');
} finally {
  await strict.close();
}

await winning;

// The frame rate of a busy board on a phone at pixel ratio 3: a figure for the report.
const measured = await launch(['--autoplay-policy=no-user-gesture-required']);
try {
  const page = await measured.newPage();
  await page.setUserAgent('Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36');
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(base + '?data-dir=fps&autoplay&level=1&seed=33&seconds=60');
  // From the chain's rolling in, while the board is fullest.
  await page.waitForFunction('(Module.gameTime || 0) >= 4', { timeout: 120000, polling: 100 });
  const frames = await page.evaluate(function () {
    return new Promise(function (ok) {
      const times = [];
      const step = function (t) { times.push(t); if (t - times[0] < 5000) requestAnimationFrame(step); else ok(times); };
      requestAnimationFrame(step);
    });
  });
  const gaps = frames.slice(1).map(function (t, i) { return t - frames[i]; }).sort(function (a, b) { return a - b; });
  const fps = gaps.length / ((frames[frames.length - 1] - frames[0]) / 1000);
  const canvasSize = await page.evaluate('[canvas.width, canvas.height]');
  await page.screenshot({ path: path.join(out, '10-ratio3.png') });
  console.log('frame rate at pixel ratio 3 (390 x 844, canvas ' + canvasSize.join(' x ') + '): ' + fps.toFixed(1) +
    ' frames a second, 95th percentile ' + gaps[Math.floor(gaps.length * 0.95)].toFixed(1) + ' ms');
} finally {
  await measured.close();
  server.close();
}
if (failures.length) {
  console.log(failures.length + ' browser check(s) failed');
  process.exit(1);
}
