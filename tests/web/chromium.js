// Debian's chromium, headless, driven through its DevTools protocol over a pipe (no browser or
// package downloaded), and a static web server for a folder: what the browser session and the
// browser benchmark share.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.bmp': 'image/bmp',
};

// Serves each URL prefix from its folder, on a free port of 127.0.0.1.
function serve(roots) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!url.startsWith(prefix)) continue;
      const file = path.join(dir, path.normalize(url.slice(prefix.length)).replace(/^(\.\.[/\\])+/, ''));
      if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) break;
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-store'});
      fs.createReadStream(file).pipe(res);
      return;
    }
    res.writeHead(404);
    res.end('not found');
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Starts chromium on a fresh profile; resolves to a page session with send(method, params).
async function launch(extraArgs) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--user-data-dir=' + profile, '--remote-debugging-pipe',
                '--window-size=1100,900',
                // Containers give /dev/shm a few megabytes; a frame of the page takes more.
                '--disable-dev-shm-usage'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (extraArgs) args.push(...extraArgs);
  const browser = process.env.QUORIX_CHROMIUM || '/usr/bin/chromium';
  const child = spawn(browser, args.concat(['about:blank']),
                      {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  let stderr = '';
  child.stderr.on('data', d => { stderr += d; });
  const out = child.stdio[3], input = child.stdio[4];
  let next = 1, buffered = '';
  const waiting = new Map(), listeners = [];
  input.on('data', chunk => {
    buffered += chunk.toString('utf8');
    let at;
    while ((at = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, at));
      buffered = buffered.slice(at + 1);
      if (message.id && waiting.has(message.id)) {
        const {resolve, reject, method} = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(method + ': ' + message.error.message));
        else resolve(message.result);
      } else if (message.method) {
        listeners.forEach(l => l(message));
      }
    }
  });
  const exited = new Promise(resolve => child.on('exit', resolve));
  function raw(method, params, sessionId) {
    const id = next++;
    const message = {id, method, params: params || {}};
    if (sessionId) message.sessionId = sessionId;
    out.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => {
      waiting.set(id, {resolve, reject, method});
      exited.then(code => reject(new Error('chromium ended (' + code + '): ' + stderr.slice(-2000))));
    });
  }
  const {targetInfos} = await raw('Target.getTargets');
  const page = targetInfos.find(t => t.type === 'page');
  const {sessionId} = await raw('Target.attachToTarget', {targetId: page.targetId, flatten: true});
  const session = {
    send: (method, params) => raw(method, params, sessionId),
    on: l => listeners.push(l),
    close: async () => {
      try { await raw('Browser.close'); } catch (e) {}
      await Promise.race([exited, new Promise(r => setTimeout(r, 3000))]);
      child.kill('SIGKILL');
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
  await session.send('Page.enable');
  await session.send('Runtime.enable');
  await session.send('Emulation.setDeviceMetricsOverride',
                     {width: 1100, height: 900, deviceScaleFactor: 1, mobile: false});
  return session;
}

// The value of an expression in the page (awaited when it is a promise).
async function evaluate(session, expression) {
  const r = await session.send('Runtime.evaluate',
                               {expression, awaitPromise: true, returnByValue: true});
  if (r.exceptionDetails)
    throw new Error('in the page: ' + (r.exceptionDetails.exception
                                       ? r.exceptionDetails.exception.description
                                       : r.exceptionDetails.text));
  return r.result.value;
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

// Polls the expression until it is true; fails with what after the time.
async function until(session, expression, what, ms) {
  const deadline = Date.now() + (ms || 20000);
  while (Date.now() < deadline) {
    if (await evaluate(session, expression)) return;
    await sleep(100);
  }
  throw new Error('timed out waiting for ' + what);
}

// Keys as the browser sends them: key, code and the keyCode emscripten's SDL reads.
const KEYS = {
  Left: ['ArrowLeft', 'ArrowLeft', 37], Right: ['ArrowRight', 'ArrowRight', 39],
  Up: ['ArrowUp', 'ArrowUp', 38], Down: ['ArrowDown', 'ArrowDown', 40],
  Return: ['Enter', 'Enter', 13], Escape: ['Escape', 'Escape', 27], Space: [' ', 'Space', 32],
  d: ['d', 'KeyD', 68], s: ['s', 'KeyS', 83],
};
async function key(session, name, type) {
  const [k, code, keyCode] = KEYS[name];
  await session.send('Input.dispatchKeyEvent', {
    type, key: k, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode,
  });
}
async function press(session, name, holdMs) {
  await key(session, name, 'keyDown');
  await sleep(holdMs || 120);
  await key(session, name, 'keyUp');
  await sleep(60);
}

async function screenshot(session, file) {
  const {data} = await session.send('Page.captureScreenshot', {format: 'png'});
  fs.writeFileSync(file, Buffer.from(data, 'base64'));
}

module.exports = {serve, launch, evaluate, until, press, key, sleep, screenshot};
