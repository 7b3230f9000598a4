// The browser build's benchmark (not a test): the download's sizes with gzip, and the time between
// frames in headless Chromium on the main menu and in a race. Goals: a median frame of at most
// 17 ms (60 a second), the whole download at most 600 KB with gzip.
//
//   node tools/bench-web/bench.js [WEB_BUILD] [SECONDS]     (default build-web, 5)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const cr = require('../../tests/web/chromium');
const {SCREENS, openGame, pressUntil} = require('../../tests/web/screens');

const web = path.resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[3] || 5);
const site = path.join(web, 'package/quorix-web');

function sizes() {
  let raw = 0, packed = 0;
  for (const name of ['index.html', 'quorix-web.js', 'quorix-web.wasm', 'quorix-web.data']) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gz = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    packed += gz;
    console.log(`size ${name.padEnd(16)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KB, gzip ${(gz / 1024).toFixed(0).padStart(5)} KB`);
  }
  console.log(`size whole download  ${(raw / 1024).toFixed(0).padStart(6)} KB, gzip ${(packed / 1024).toFixed(0).padStart(5)} KB` +
              ` (goal <= 600 KB: ${packed <= 600 * 1024 ? 'met' : 'NOT met'})`);
}

// Times between frames shown over the given seconds.
async function frames(page, what) {
  await cr.evaluate(page, `(function() {
    Module.quorixTimes = [];
    Module.quorixWork = [];
    var shown = Module.quorixShown = Module.quorixShown || Module.onFrame;
    Module.onFrame = function() {
      var now = performance.now();
      Module.quorixTimes.push(now);
      if (Module.quorixWoke) Module.quorixWork.push(now - Module.quorixWoke);
      shown();
    };
  })()`);
  await cr.sleep(seconds * 1000);
  const t = await cr.evaluate(page, 'Module.quorixTimes');
  const work = (await cr.evaluate(page, 'Module.quorixWork')).sort((a, b) => a - b);
  const d = [];
  for (let i = 1; i < t.length; i++) d.push(t[i] - t[i - 1]);
  d.sort((a, b) => a - b);
  const at = q => d[Math.min(d.length - 1, Math.floor(q * d.length))];
  const late = d.filter(x => x > 20).length;
  console.log(`frames ${what.padEnd(5)} ${d.length} frames: median ${at(0.5).toFixed(2)} ms, ` +
              `90% ${at(0.9).toFixed(2)} ms, slowest ${d[d.length - 1].toFixed(2)} ms, ${late} over 20 ms` +
              ` (goal median <= 17 ms: ${at(0.5) <= 17 ? 'met' : 'NOT met'}); the program's own work ` +
              `a frame: median ${work[Math.floor(work.length / 2)].toFixed(2)} ms, ` +
              `slowest ${work[work.length - 1].toFixed(2)} ms`);
}

async function main() {
  sizes();
  const server = await cr.serve({'/': site});
  const base = 'http://127.0.0.1:' + server.address().port;
  const page = await cr.launch();
  try {
    await openGame(page, base);
    await frames(page, 'menu');
    for (const [key, screen] of [['Left', 'menuOnNewGame'], ['d', 'asking'], ['Left', 'askingYes'],
                                 ['d', 'welcome'], ['d', 'further'], ['d', 'map'], ['d', 'fuel'],
                                 ['d', 'racing']])
      await pressUntil(page, key, screen);
    await cr.sleep(3500); // past the countdown
    if (!(await cr.evaluate(page, SCREENS.racing))) throw new Error('the race is over already');
    await frames(page, 'race');
  } finally {
    await page.close();
    server.close();
  }
}

main().catch(e => {
  console.error('bench-web: ' + e.message);
  process.exit(1);
});
