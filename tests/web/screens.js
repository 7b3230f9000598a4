// The game's screens told apart in the browser's canvas, as tests/e2e/lib.sh tells them apart in
// a screenshot, and the way from one to the next: for the browser session and benchmark.
'use strict';
const cr = require('./chromium');

// Places of the screens' texts and lines on 1024 x 768 (as tests/e2e/lib.sh tells the screens
// apart), and the screens told apart by them.
const R = {
  menuLabels: [24, 6, 15, 739], newGame: [60, 1, 17, 748], continue: [60, 1, 311, 733],
  question: [100, 8, 462, 723], yes: [30, 1, 12, 748], welcome: [64, 8, 480, 25],
  further: [16, 8, 548, 25], mapStatus: [96, 8, 464, 756], fuelText: [64, 8, 480, 740],
  frameEdge: [1, 600, 15, 100], raceFuel: [40, 8, 266, 5], pauseText: [88, 8, 468, 369],
  credits: [40, 1, 492, 748], editor: [60, 1, 652, 733], exit: [30, 1, 977, 748],
  goodbye: [152, 8, 436, 25],
};
const PROBE = `(function() {
  var c = Module.canvas.getContext('2d');
  function grey(r) {
    var d = c.getImageData(r[2], r[3], r[0], r[1]).data, out = [];
    for (var i = 0; i < d.length; i += 4)
      out.push((0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2]) / 255);
    return out;
  }
  window.lit = function(r) { return grey(r).some(function(v) { return v > 0.7; }); };
  window.dark = function(r) { return !lit(r); };
  window.full = function(r) {
    var g = grey(r);
    return g.reduce(function(a, b) { return a + b; }, 0) / g.length > 0.9;
  };
})()`;
const r = name => JSON.stringify(R[name]);
const SCREENS = {
  menuOnContinue: `lit(${r('continue')}) && lit(${r('menuLabels')}) && dark(${r('question')})`,
  menuOnNewGame: `lit(${r('newGame')}) && lit(${r('menuLabels')}) && dark(${r('question')})`,
  asking: `lit(${r('question')})`,
  askingYes: `lit(${r('question')}) && lit(${r('yes')})`,
  welcome: `lit(${r('welcome')}) && dark(${r('further')})`,
  further: `lit(${r('further')})`,
  map: `lit(${r('mapStatus')})`,
  fuel: `full(${r('frameEdge')}) && lit(${r('fuelText')})`,
  racing: `!full(${r('frameEdge')}) && lit(${r('raceFuel')})`,
  paused: `full(${r('frameEdge')}) && lit(${r('pauseText')}) && dark(${r('raceFuel')})`,
  menuOnCredits: `lit(${r('credits')}) && lit(${r('menuLabels')}) && dark(${r('question')})`,
  menuOnEditor: `lit(${r('editor')}) && lit(${r('menuLabels')}) && dark(${r('question')})`,
  menuOnExit: `lit(${r('exit')}) && lit(${r('menuLabels')}) && dark(${r('question')})`,
  goodbye: `full(${r('frameEdge')}) && lit(${r('goodbye')}) && dark(${r('question')})`,
};

async function pressUntil(page, keyName, screen) {
  for (let i = 0; i < 3; i++) {
    await cr.press(page, keyName);
    try {
      await cr.until(page, SCREENS[screen], screen, 4000);
      return;
    } catch (e) {}
  }
  throw new Error('no ' + screen + ' after pressing ' + keyName + ' three times');
}

async function openGame(page, base) {
  await page.send('Page.navigate', {url: base + '/index.html'});
  await cr.until(page, 'document.readyState == "complete"', 'the page', 10000);
  await cr.until(page, 'typeof Module == "object" && Module.frames > 0 || ' +
                       'document.getElementById("message").style.display == "block"',
                 'the first frame', 30000);
  const problem = await cr.evaluate(page, 'document.getElementById("message").style.display == "block" ' +
                                          '&& document.getElementById("message").textContent');
  if (problem) throw new Error('the page says: ' + problem);
  await cr.evaluate(page, PROBE);
  await cr.until(page, SCREENS.menuOnContinue, 'the main menu', 30000);
}

module.exports = {SCREENS, openGame, pressUntil};
