// Under node: emscripten 3.1.6 loads its .wasm with fetch() wherever fetch exists, and node 18
// and later have a fetch that takes no file names. The program reads it from beside itself.
var Module = typeof Module != 'undefined' ? Module : {};
if (typeof process == 'object' && typeof require == 'function' && !Module['wasmBinary'])
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
// Emscripten's SDL_Init listens for the page's keys; under node there is no page to listen to.
if (typeof process == 'object' && typeof document == 'undefined') {
  var quorixNoPage = {addEventListener: function() {}, removeEventListener: function() {},
                      getElementById: function() { return null; }};
  globalThis.document = quorixNoPage;
  globalThis.window = globalThis.window || quorixNoPage;
  if (typeof navigator == "undefined") globalThis.navigator = {};
}
// The machine's folders at their own paths, and its working directory as the program's. (Not
// NODERAWFS: its dup shares the machine's descriptor, so closing a copy of standard output, as
// the replay tool does around SDL's start, closes standard output itself.)
if (typeof process == 'object') {
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    require('fs').readdirSync('/').forEach(function(name) {
      if (name == 'dev' || name == 'proc' || name == 'sys') return;
      var path = '/' + name;
      try {
        if (!require('fs').statSync(path).isDirectory()) return;
        try { FS.mkdir(path); } catch (e) {}
        FS.mount(NODEFS, {root: path}, path);
      } catch (e) {}
    });
    FS.chdir(process.cwd());
  });
}
