// The writable directory in IndexedDB. Before main the stored files are
// read into the directory (an IDBFS mount, in IDBFS's own database layout);
// afterwards every path the app writes, renames or removes is noted, and
// WebStorage stores the noted paths at the end of the frame in ONE
// IndexedDB transaction, so a page closed or killed mid-way keeps either
// the state before or the state after, never half of it. One store runs at
// a time; what is written meanwhile goes into the next.
var KiteStorage = {
  dir: '/data/rotaselect',
  storeName: 'FILE_DATA',
  // 'loading', then 'stored' (IndexedDB in use), 'memory' (refused or
  // full: the app runs on without keeping its files) or 'missing' (no
  // IndexedDB in this browser).
  state: 'loading',
  reason: '',
  db: null,
  dirty: {},
  remote: {},
  inFlight: false,

  open: function(done) {
    var finished = false;
    var finish = function(err, db) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      done(err, db);
    };
    // Some private modes never answer.
    var timer = setTimeout(function() { finish(new Error('IndexedDB did not answer')); }, 8000);
    var request;
    try {
      request = indexedDB.open(KiteStorage.dir, 21);
    } catch (e) {
      return finish(e);
    }
    request.onupgradeneeded = function(e) {
      var db = e.target.result, tx = e.target.transaction;
      var store = db.objectStoreNames.contains(KiteStorage.storeName) ? tx.objectStore(KiteStorage.storeName)
                                                                      : db.createObjectStore(KiteStorage.storeName);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function() { finish(null, request.result); };
    request.onerror = function(e) {
      e.preventDefault();
      finish(request.error || new Error('IndexedDB refused to open'));
    };
  },

  // Stored entries into the directory.
  load: function(db, done) {
    var entries = {};
    var tx;
    try {
      tx = db.transaction([KiteStorage.storeName], 'readonly');
    } catch (e) {
      return done(e);
    }
    var cursorRequest = tx.objectStore(KiteStorage.storeName).openCursor();
    cursorRequest.onsuccess = function(e) {
      var cursor = e.target.result;
      if (!cursor) return;
      entries[cursor.key] = cursor.value;
      cursor.continue();
    };
    tx.onerror = function(e) { e.preventDefault(); };
    tx.onabort = function() { done(tx.error || new Error('reading IndexedDB failed')); };
    tx.oncomplete = function() {
      try {
        Object.keys(entries).sort().forEach(function(path) {
          if (path.indexOf(KiteStorage.dir + '/') !== 0) return;
          var entry = entries[path];
          if (FS.isDir(entry.mode)) {
            FS.mkdirTree(path);
          } else if (FS.isFile(entry.mode)) {
            FS.writeFile(path, entry.contents);
          } else {
            return;
          }
          var when = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Date.now();
          FS.utime(path, when, when);
          KiteStorage.remote[path] = true;
        });
      } catch (e) {
        return done(e);
      }
      done(null);
    };
  },

  inside: function(path) {
    return typeof path === 'string' && (path === KiteStorage.dir || path.indexOf(KiteStorage.dir + '/') === 0);
  },
  note: function(path) {
    if (KiteStorage.inside(path)) KiteStorage.dirty[path] = true;
  },
  // Notes every path the app changes from here on.
  watch: function() {
    var wrap = function(name, paths) {
      var original = FS[name];
      FS[name] = function() {
        var result = original.apply(this, arguments);
        try { paths.apply(null, arguments).forEach(KiteStorage.note); } catch (e) {}
        return result;
      };
    };
    var nodePath = function(target) { return typeof target === 'string' ? target : FS.getPath(target); };
    wrap('write', function(stream) { return [stream.path]; });
    wrap('truncate', function(target) { return [nodePath(target)]; });
    wrap('rename', function(from, to) { return [from, to]; });
    wrap('unlink', function(path) { return [path]; });
    wrap('rmdir', function(path) { return [path]; });
    wrap('mkdir', function(path) { return [path]; });
    wrap('open', function(path, flags) {
      // Creating or emptying a file changes it even before a write.
      var f = typeof flags === 'string' ? (flags.indexOf('w') >= 0 || flags.indexOf('a') >= 0 ? 64 : 0) : flags;
      return (f & (64 | 512)) && typeof path === 'string' ? [path] : [];
    });
  },

  pending: function() { return Object.keys(KiteStorage.dirty).length > 0; },

  // What lies at and under a path now: [path, entry] pairs.
  localEntries: function(path) {
    var out = [];
    var visit = function(p) {
      var stat;
      try { stat = FS.stat(p); } catch (e) { return; }
      if (FS.isDir(stat.mode)) {
        out.push([p, { timestamp: stat.mtime, mode: stat.mode }]);
        FS.readdir(p).forEach(function(name) {
          if (name !== '.' && name !== '..') visit(p + '/' + name);
        });
      } else if (FS.isFile(stat.mode)) {
        out.push([p, { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(p) }]);
      }
    };
    visit(path);
    return out;
  },

  store: function() {
    if (KiteStorage.state !== 'stored' || KiteStorage.inFlight || !KiteStorage.pending()) return;
    var paths = Object.keys(KiteStorage.dirty).sort();
    KiteStorage.dirty = {};
    var puts = {}, deletes = {};
    paths.forEach(function(path) {
      if (path === KiteStorage.dir) return;
      var here = {};
      KiteStorage.localEntries(path).forEach(function(pair) {
        puts[pair[0]] = pair[1];
        here[pair[0]] = true;
      });
      Object.keys(KiteStorage.remote).forEach(function(key) {
        if ((key === path || key.indexOf(path + '/') === 0) && !here[key]) deletes[key] = true;
      });
    });
    var putKeys = Object.keys(puts).sort(), deleteKeys = Object.keys(deletes).sort().reverse();
    if (!putKeys.length && !deleteKeys.length) return;
    var tx;
    try {
      tx = KiteStorage.db.transaction([KiteStorage.storeName], 'readwrite');
      var objects = tx.objectStore(KiteStorage.storeName);
      putKeys.forEach(function(key) { objects.put(puts[key], key); });
      deleteKeys.forEach(function(key) { objects.delete(key); });
    } catch (e) {
      return KiteStorage.fail(e);
    }
    KiteStorage.inFlight = true;
    tx.onerror = function(e) { e.preventDefault(); };
    tx.oncomplete = function() {
      KiteStorage.inFlight = false;
      putKeys.forEach(function(key) { KiteStorage.remote[key] = true; });
      deleteKeys.forEach(function(key) { delete KiteStorage.remote[key]; });
      if (KiteStorage.pending()) KiteStorage.store();
    };
    tx.onabort = function() {
      KiteStorage.inFlight = false;
      KiteStorage.fail(tx.error || new Error('the store was aborted'));
    };
  },

  fail: function(err) {
    if (KiteStorage.state === 'memory') return;
    var full = err && err.name === 'QuotaExceededError';
    KiteStorage.state = 'memory';
    KiteStorage.reason = (full ? 'full' : 'refused') + ' (' + ((err && (err.message || err.name)) || 'unknown') + ')';
    if (Module['_kite_web_storage_failed'] && typeof runtimeInitialized !== 'undefined' && runtimeInitialized) {
      Module['_kite_web_storage_failed']();
    }
  }
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdirTree(KiteStorage.dir);
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    KiteStorage.state = 'missing';
    KiteStorage.reason = 'this browser has no IndexedDB';
    KiteStorage.watch();
    return;
  }
  try {
    FS.mount(IDBFS, {}, KiteStorage.dir);
  } catch (e) {}
  addRunDependency('kite-storage');
  KiteStorage.open(function(err, db) {
    var ready = function(loadErr) {
      if (loadErr) {
        KiteStorage.fail(loadErr);
      } else {
        KiteStorage.state = 'stored';
      }
      KiteStorage.watch();
      removeRunDependency('kite-storage');
    };
    if (err) return ready(err);
    KiteStorage.db = db;
    KiteStorage.load(db, ready);
  });
  var storeNow = function() { KiteStorage.store(); };
  window.addEventListener('pagehide', storeNow);
  document.addEventListener('visibilitychange', storeNow);
});
