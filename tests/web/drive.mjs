// Drives the browser edition in headless chromium: home, the map, level 1, a few shots,
// the pause dialog and back, with screenshots; the state dump after the script must equal
// the desktop build's for the same seed and script. Then saves across a reload and an
// offline start from the service worker's copy.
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

// The site as published, and the test's own script under /test/.
const server = http.createServer(function (req, res) {
  const url = new URL(req.url, 'http://x');
  let file = url.pathname.startsWith('/test/') ? path.join(here, path.basename(url.pathname))
    : path.join(site, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
  if (!file.startsWith(site) && !file.startsWith(here)) file = '';
  fs.readFile(file, function (err, data) {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(data);
  });
});
await new Promise(function (ok) { server.listen(0, '127.0.0.1', ok); });
const base = 'http://127.0.0.1:' + server.address().port + '/';

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=no-user-gesture-required'],
});
try {
  const page = await browser.newPage();
  // A phone's portrait screen at twice its pixel density.
  await page.setViewport({ width: 360, height: 720, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const errors = [];
  page.on('pageerror', function (e) { errors.push(e.message); });
  page.on('console', function (m) { if (m.type() === 'error') errors.push(m.text()); });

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

  // Rotation: the canvas follows the page to landscape, at the same density.
  await page.goto(base + '?seconds=3&data-dir=turn');
  await page.waitForFunction('(Module.gameTime || 0) >= 0.5', { timeout: 60000, polling: 50 });
  await page.setViewport({ width: 720, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.waitForFunction('(Module.gameTime || 0) >= 1.5', { timeout: 60000, polling: 50 });
  await page.screenshot({ path: path.join(out, '7-landscape.png') });
  const turned = await page.evaluate('[canvas.width, canvas.height]');
  check(turned[0] === 1440 && turned[1] === 720, 'the canvas follows a turn to landscape (' + turned.join(' x ') + ')');
  await page.waitForFunction('Module.gameEnded !== undefined', { timeout: 60000 });
  await page.setViewport({ width: 360, height: 720, deviceScaleFactor: 2, isMobile: true, hasTouch: true });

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

  // Installable: the manifest's icons load; offline, the service worker's copy starts the game.
  const manifest = await page.evaluate('fetch("manifest.webmanifest").then(r => r.json())');
  check(manifest.display === 'standalone' && manifest.orientation === 'portrait', 'the manifest asks for a standalone portrait app');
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
  check(errors.length === 0, 'no errors on the page' + (errors.length ? ': ' + errors.join(' | ') : ''));
} finally {
  await browser.close();
}

// A hidden tab pauses the game.
const strict = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await strict.newPage();
  await page.setViewport({ width: 360, height: 720, deviceScaleFactor: 2 });
  await page.goto(base + '?seconds=30&data-dir=hidden');
  await page.waitForFunction('(Module.gameTime || 0) >= 1', { timeout: 60000, polling: 50 });
  const hide = function (hidden) {
    return page.evaluate(function (h) {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  };
  await hide(true);
  await new Promise(function (ok) { setTimeout(ok, 300); });
  const hiddenAt = await page.evaluate('Module.gameTime');
  await new Promise(function (ok) { setTimeout(ok, 1000); });
  const stillAt = await page.evaluate('Module.gameTime');
  await hide(false);
  await page.waitForFunction('Module.gameTime > ' + stillAt, { timeout: 5000 }).catch(function () {});
  const backAt = await page.evaluate('Module.gameTime');
  check(stillAt === hiddenAt && backAt > stillAt, 'a hidden tab pauses the game, and it goes on when shown (' +
    [hiddenAt, stillAt, backAt].map(function (t) { return t.toFixed(2); }).join(', ') + ')');
} finally {
  await strict.close();
  server.close();
}
if (failures.length) {
  console.log(failures.length + ' browser check(s) failed');
  process.exit(1);
}
