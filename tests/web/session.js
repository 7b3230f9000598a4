// The browser game in headless Chromium, played by key presses: the main menu, a new game, the
// galactic map, a race and its pause; the new game's save is there after the page is reloaded;
// and a race frame of the browser's replay tool equals the native build's frame of the same
// recording, but for the colour depth's rounding and the star field.
//
//   node tests/web/session.js WEB_BUILD NATIVE_BUILD [SHOT_DIR]
// serves WEB_BUILD/package/quorix-web, or the folder QUORIX_WEB_SITE names (the unpacked zip).
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const cr = require('./chromium');
const {SCREENS, openGame, pressUntil} = require('./screens');

const root = path.resolve(__dirname, '../..');
const web = path.resolve(process.argv[2] || 'build-web');
const native = path.resolve(process.argv[3] || 'build');
const site = path.resolve(process.env.QUORIX_WEB_SITE || path.join(web, 'package/quorix-web'));
const shots = process.argv[4] ? path.resolve(process.argv[4]) : fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-web-'));
fs.mkdirSync(shots, {recursive: true});

const readSave = page => cr.evaluate(page, `(function() {
  try { return Module.FS.readFile('/quorix/game/.sav', {encoding: 'utf8'}); } catch (e) { return null; }
})()`);

// A BMP of 24 or 32 bits a pixel as rows of [r, g, b].
function readBMP(file) {
  const b = fs.readFileSync(file);
  const offset = b.readUInt32LE(10), w = b.readInt32LE(18), hs = b.readInt32LE(22), bpp = b.readUInt16LE(28);
  const h = Math.abs(hs), row = Math.ceil(w * bpp / 32) * 4, px = [];
  if (bpp !== 24 && bpp !== 32) throw new Error(file + ': ' + bpp + ' bits a pixel');
  for (let y = 0; y < h; y++) {
    const at = offset + row * (hs > 0 ? h - 1 - y : y), line = [];
    for (let x = 0; x < w; x++) {
      const p = at + x * bpp / 8;
      line.push([b[p + 2], b[p + 1], b[p]]);
    }
    px.push(line);
  }
  return {w, h, px};
}

// Equal in 5-6-5 (the screen's depth, whose 8-bit spelling the two builds round differently),
// but for single pixels apart from everything around them: the stars, whose places come from each
// C library's own rand(), alone or under a translucent text.
function compareFrames(a, b) {
  if (a.w !== b.w || a.h !== b.h) return {bad: a.w * a.h, stars: 0};
  const q = p => (p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3;
  const differs = (x, y) => x >= 0 && y >= 0 && x < a.w && y < a.h && q(a.px[y][x]) !== q(b.px[y][x]);
  let bad = 0, stars = 0, first = null;
  for (let y = 0; y < a.h; y++)
    for (let x = 0; x < a.w; x++) {
      if (!differs(x, y)) continue;
      let alone = true;
      for (let dy = -1; dy <= 1; dy++)
        for (let dx = -1; dx <= 1; dx++)
          if ((dx || dy) && differs(x + dx, y + dy)) alone = false;
      if (alone) {
        stars++;
        continue;
      }
      bad++;
      if (!first) first = {x, y, web: b.px[y][x], native: a.px[y][x]};
    }
  return {bad, stars, first};
}

async function main() {
  const server = await cr.serve({
    '/test/': path.join(web, 'package/test'), '/tests/': path.join(root, 'tests/web'),
    '/src/': root, '/': site,
  });
  const base = 'http://127.0.0.1:' + server.address().port;
  const page = await cr.launch();
  const errors = [];
  page.on(m => {
    if (m.method === 'Runtime.exceptionThrown') errors.push(m.params.exceptionDetails.exception
      ? m.params.exceptionDetails.exception.description : m.params.exceptionDetails.text);
  });
  try {
    await openGame(page, base);
    await cr.screenshot(page, path.join(shots, '01-main-menu.png'));
    if (await readSave(page) !== null) throw new Error('a fresh profile has a save');
    // Sound starts with the first key (browsers allow none before), at SDL_mixer's volume: the
    // chunk's 64 times the channel's 64 over 128, of 128.
    if (await cr.evaluate(page, 'SDL.audioContext.state') !== 'suspended')
      throw new Error('the sound ran before a key');
    await cr.evaluate(page, `window.gains = [];
      window.listening = setInterval(function() {
        SDL.channels.forEach(function(c) {
          if (c.audio && c.audio.webAudioGainNode) gains.push(c.audio.webAudioGainNode.gain.value);
        });
      }, 4);`);
    await pressUntil(page, 'Left', 'menuOnNewGame');
    await pressUntil(page, 'd', 'asking');
    await cr.until(page, 'gains.length > 0', 'a sound', 3000);
    const sound = await cr.evaluate(page, 'clearInterval(listening), [SDL.audioContext.state, gains[0]]');
    if (sound[0] !== 'running' || Math.abs(sound[1] - 0.25) > 1e-6)
      throw new Error('the sound after the first key: ' + JSON.stringify(sound));
    await pressUntil(page, 'Left', 'askingYes');
    await pressUntil(page, 'd', 'welcome');
    await cr.screenshot(page, path.join(shots, '02-story.png'));
    const save = await readSave(page);
    if (!save || !save.startsWith('#0')) throw new Error('New Game wrote no save: ' + JSON.stringify(save));
    await pressUntil(page, 'd', 'further');
    await pressUntil(page, 'd', 'map');
    await cr.screenshot(page, path.join(shots, '03-galactic-map.png'));
    await pressUntil(page, 'd', 'fuel');
    await pressUntil(page, 'd', 'racing');
    await cr.sleep(1500);
    await cr.screenshot(page, path.join(shots, '04-race.png'));
    // A hidden page waits, as if paused, and goes on when it is shown again.
    const hide = on => `Object.defineProperty(document, 'hidden', {value: ${on}, configurable: true});
                        document.dispatchEvent(new Event('visibilitychange'));`;
    await cr.evaluate(page, hide(true));
    await cr.sleep(300);
    const hiddenAt = await cr.evaluate(page, 'Module.frames');
    await cr.sleep(1500);
    if (await cr.evaluate(page, 'Module.frames') !== hiddenAt) throw new Error('the game ran on while hidden');
    await cr.evaluate(page, hide(false));
    await cr.until(page, `Module.frames > ${hiddenAt} + 30 && ` + SCREENS.racing, 'the race going on', 5000);
    await pressUntil(page, 'Return', 'paused');
    await cr.screenshot(page, path.join(shots, '05-pause.png'));
    // Written back to IndexedDB by now (at the first frame after the save).
    await cr.until(page, 'Module.quorixWriteBacks >= 2', 'the save written back', 5000);

    await page.send('Page.reload', {ignoreCache: true});
    await cr.sleep(500);
    await openGame(page, base);
    const kept = await readSave(page);
    if (kept !== save) throw new Error('the save was not kept over a reload: ' + JSON.stringify(kept));
    console.log('web session: menu, sound from the first key, new game, galactic map, race, pause; ' +
                'the save kept over a reload');

    // As if an older version had shipped other files: its copy of the tips (unchanged by the
    // player) and a map it no longer ships go, a shipped map the player changed and a map of the
    // player's own stay.
    const before = await cr.evaluate(page, `new Promise(function(resolve, reject) {
      var FS = Module.FS, root = '/quorix/', map = 'game/lvl/sq/Carousel.dat';
      function print(bytes) {
        var h = 0x811c9dc5;
        for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
        return h.toString(16) + ':' + bytes.length;
      }
      var manifest = JSON.parse(FS.readFile(root + '.shipped', {encoding: 'utf8'}));
      var level = FS.readFile(root + map), old = new TextEncoder().encode('#old tips\\n');
      FS.writeFile(root + 'game/etc/tips.dat', old);
      manifest['game/etc/tips.dat'] = print(old);
      FS.writeFile(root + 'game/lvl/sq/Gone.dat', level);
      manifest['game/lvl/sq/Gone.dat'] = print(level);
      FS.writeFile(root + 'game/lvl/sq/Mine.dat', level);
      var changed = new Uint8Array(level.length + 1);
      changed.set(level);
      changed[level.length] = 10;
      FS.writeFile(root + map, changed);
      FS.writeFile(root + '.shipped', JSON.stringify(manifest));
      FS.syncfs(false, function(err) { err ? reject(err) : resolve(FS.readFile('/shipped/game/etc/tips.dat', {encoding: 'utf8'})); });
    })`);
    await page.send('Page.reload', {ignoreCache: true});
    await cr.sleep(500);
    await openGame(page, base);
    const after = await cr.evaluate(page, `(function() {
      var FS = Module.FS, root = '/quorix/';
      function has(p) { try { FS.stat(root + p); return true; } catch (e) { return false; } }
      return {tips: FS.readFile(root + 'game/etc/tips.dat', {encoding: 'utf8'}), gone: has('game/lvl/sq/Gone.dat'),
              mine: has('game/lvl/sq/Mine.dat'),
              changed: FS.readFile(root + 'game/lvl/sq/Carousel.dat').length - FS.readFile('/shipped/game/lvl/sq/Carousel.dat').length,
              save: FS.readFile(root + 'game/.sav', {encoding: 'utf8'})};
    })()`);
    if (after.tips !== before) throw new Error('the unchanged copy of a shipped file was not updated');
    if (after.gone) throw new Error('a file no longer shipped was left');
    if (!after.mine || after.changed !== 1 || after.save !== save)
      throw new Error("the player's own files were not all kept: " + JSON.stringify(after));
    console.log("web session: a new version's shipped files replace the old copies; the player's files stay");

    // Escape quits nothing; Exit ends on the goodbye screen, the page says the tab may be closed,
    // and a key starts the game again.
    const shown = await cr.evaluate(page, 'Module.frames');
    await cr.press(page, 'Escape');
    await cr.sleep(500);
    if (!(await cr.evaluate(page, `Module.frames > ${shown} + 10 && ` + SCREENS.menuOnContinue)))
      throw new Error('Escape stopped the game');
    await pressUntil(page, 'Right', 'menuOnCredits');
    await pressUntil(page, 'Right', 'menuOnEditor');
    await pressUntil(page, 'Right', 'menuOnExit');
    await pressUntil(page, 'd', 'asking');
    await pressUntil(page, 'Left', 'askingYes');
    await pressUntil(page, 'd', 'goodbye');
    await cr.press(page, 'd');
    await cr.until(page, 'document.getElementById("message").style.display == "block"', 'the closing words', 10000);
    const words = await cr.evaluate(page, 'document.getElementById("message").textContent');
    if (!/close this tab/.test(words)) throw new Error('after Exit the page says: ' + words);
    await cr.screenshot(page, path.join(shots, '06-after-exit.png'));
    await cr.sleep(700);
    await cr.press(page, 'd');
    await cr.sleep(500);
    await openGame(page, base);
    console.log('web session: Escape quits nothing; after Exit the tab may be closed, a key plays again');

    // Race frames of proof runs, drawn by both builds' replay tools.
    for (const [level, rec, frame] of [['game/lvl/mm/0.dat', 'proofs/mm/0.rec', 150],
                                       ['game/lvl/sq/Carousel.dat', 'proofs/sq/Carousel.rec', 400]]) {
      await page.send('Page.navigate', {url: `${base}/tests/replay.html?level=${level}&rec=${rec}&frame=${frame}`});
      await cr.until(page, 'typeof shot == "object"', 'the replay page', 10000);
      const shot = await cr.evaluate(page, 'shot');
      const name = path.basename(rec, '.rec');
      const webBmp = path.join(shots, name + '-web.bmp'), nativeBmp = path.join(shots, name + '-native.bmp');
      fs.writeFileSync(webBmp, Buffer.from(shot.bmp, 'base64'));
      const line = execFileSync(path.join(native, 'tools/quorix-replay'),
                                [path.join(root, level), path.join(root, rec), '--shot', String(frame), nativeBmp],
                                {cwd: path.join(native, 'run'), stdio: ['ignore', 'pipe', 'ignore']})
                       .toString().split('\n')[0];
      if (line !== shot.line) throw new Error(rec + ': the lines differ: native ' + line + ', browser ' + shot.line);
      const d = compareFrames(readBMP(nativeBmp), readBMP(webBmp));
      if (d.bad) throw new Error(`${rec}, frame ${frame}: ${d.bad} pixels differ, the first ${JSON.stringify(d.first)}`);
      console.log(`web session: frame ${frame} of ${rec} equal to the native one (${d.stars} star pixels apart)`);
    }
    if (errors.length) throw new Error('the page threw: ' + errors.join('; '));
  } finally {
    await page.close();
  }

  // Where the game cannot run, the page says why: a site without the data, a browser without
  // WebAssembly.
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-web-broken-'));
  for (const f of ['index.html', 'quorix-web.js', 'quorix-web.wasm']) fs.copyFileSync(path.join(site, f), path.join(broken, f));
  const brokenServer = await cr.serve({'/': broken});
  for (const [what, url, before, expected] of [
    ['without its data', 'http://127.0.0.1:' + brokenServer.address().port + '/index.html', '', /files could not be loaded/],
    ['without WebAssembly', base + '/index.html', 'delete window.WebAssembly;', /cannot run WebAssembly/]]) {
    const p = await cr.launch();
    try {
      if (before) await p.send('Page.addScriptToEvaluateOnNewDocument', {source: before});
      await p.send('Page.navigate', {url});
      await cr.until(p, 'document.readyState == "complete" && document.getElementById("message").style.display == "block"',
                     'a message ' + what, 20000);
      const text = await cr.evaluate(p, 'document.getElementById("message").textContent');
      if (!expected.test(text)) throw new Error('the page ' + what + ' says: ' + text);
      await cr.screenshot(p, path.join(shots, '07-' + what.replace(/ /g, '-') + '.png'));
    } finally {
      await p.close();
    }
  }
  brokenServer.close();
  server.close();
  fs.rmSync(broken, {recursive: true, force: true});
  console.log('web session: clear messages without the data and without WebAssembly');
  console.log('web session: screenshots in ' + shots);
}

main().catch(e => {
  console.error('web session: FAIL: ' + e.message);
  process.exit(1);
});
