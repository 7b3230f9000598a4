// The browser game's folder: /quorix, kept in the browser's IndexedDB (emscripten's IDBFS), where
// the game runs as the installed Linux game runs in a folder of the player's own. The shipped
// files arrive in /shipped (the .data download) and are copied in; a copy the player has not
// changed follows a new version, a file the player made or changed is never touched. What the
// game writes there (saves, best runs, the editor's maps) goes back to IndexedDB at once.
var Module = typeof Module != 'undefined' ? Module : {};
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function quorixLoadSaves() {
  FS.mkdir('/quorix');
  FS.mount(IDBFS, {}, '/quorix');
  addRunDependency('quorix-saves');
  FS.syncfs(true, function(err) {
    if (err) {
      // Private windows and some browsers refuse IndexedDB: the game still plays, saving for
      // this visit only.
      Module.quorixStorageProblem = String(err);
      console.warn('Quorix!: the saves cannot be kept in this browser: ' + err);
    }
    removeRunDependency('quorix-saves');
  });
});

(function() {
  var manifestPath = '/quorix/.shipped';
  var syncing = false, again = false;
  Module.quorixWriteBacks = 0;

  // FNV-1a of a file's bytes: enough to tell whether a copy is still the one that was shipped.
  function fingerprint(bytes) {
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; i++) {
      h ^= bytes[i];
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return h.toString(16) + ':' + bytes.length;
  }
  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  function filesBelow(dir, prefix, out) {
    FS.readdir(dir).forEach(function(name) {
      if (name == '.' || name == '..') return;
      var path = dir + '/' + name, rel = prefix + name;
      if (FS.isDir(FS.stat(path).mode)) filesBelow(path, rel + '/', out);
      else out.push(rel);
    });
    return out;
  }
  function makeParents(path) {
    var parts = path.split('/');
    for (var i = 2; i < parts.length; i++) {
      var dir = parts.slice(0, i).join('/');
      if (!exists(dir)) FS.mkdir(dir);
    }
  }

  function refreshShipped() {
    var before = {};
    try {
      before = JSON.parse(FS.readFile(manifestPath, {encoding: 'utf8'}));
    } catch (e) {}
    var now = {};
    filesBelow('/shipped', '', []).forEach(function(rel) {
      var shipped = FS.readFile('/shipped/' + rel), mine = '/quorix/' + rel;
      var print = fingerprint(shipped);
      try {
        if (exists(mine)) {
          var was = before[rel];
          // Made or changed by the player: theirs.
          if (was === undefined || FS.isDir(FS.stat(mine).mode) ||
              fingerprint(FS.readFile(mine)) !== was)
            return;
          if (was === print) {
            now[rel] = print;
            return;
          }
        }
        makeParents(mine);
        FS.writeFile(mine, shipped);
        now[rel] = print;
      } catch (e) {
        // One file in the way (a folder of the player's where a file ships) costs that file only.
        console.warn('Quorix!: the shipped ' + rel + ' could not be put in place: ' + e);
      }
    });
    // Copies of files a new version no longer ships, unless the player changed them.
    Object.keys(before).forEach(function(rel) {
      var mine = '/quorix/' + rel;
      try {
        if (now[rel] === undefined && exists(mine) && fingerprint(FS.readFile(mine)) === before[rel])
          FS.unlink(mine);
      } catch (e) {}
    });
    FS.writeFile(manifestPath, JSON.stringify(now));
  }

  function writeBack() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function(err) {
      syncing = false;
      if (err) console.warn('Quorix!: a save could not be written to the browser\'s storage: ' + err);
      else Module.quorixWriteBacks++;
      if (again) {
        again = false;
        writeBack();
      }
    });
  }
  var pending = false;
  function soon() {
    if (pending) return;
    pending = true;
    // Runs while the game waits for its next frame.
    setTimeout(function() {
      pending = false;
      writeBack();
    }, 0);
  }
  Module.quorixWriteBack = writeBack;

  function below(path) {
    if (typeof path != 'string') return false;
    return (path.charAt(0) == '/' ? path : FS.cwd() + '/' + path).indexOf('/quorix/') == 0;
  }
  function watch(name, test) {
    var plain = FS[name];
    FS[name] = function() {
      var result = plain.apply(FS, arguments);
      try {
        if (test.apply(null, arguments)) soon();
      } catch (e) {}
      return result;
    };
  }

  Module['onRuntimeInitialized'] = function() {
    refreshShipped();
    FS.chdir('/quorix');
    // Every change below /quorix: a file written and closed, renamed over another, removed.
    watch('close', function(stream) {
      return (stream.flags & 3) != 0 && stream.path && stream.path.indexOf('/quorix/') == 0;
    });
    watch('rename', function(from, to) { return below(from) || below(to); });
    watch('unlink', function(path) { return below(path); });
    watch('rmdir', function(path) { return below(path); });
    writeBack();
  };
})();
