// The assets before main: the site's index of asset files (assets.txt,
// "name<TAB>bytes" a line) and the boot set, fetched in parallel into the
// module's file system under /assets/: the shared pictures, the pictures
// of the theme used last (remembered under "rotaselect.theme") and the
// Latin face the first view is written in. The rest comes when first read
// (WebAssets::bringIn), or in the background once the page is idle.
var KiteAssets = {
  root: '/assets/',
  themeKey: 'rotaselect.theme',
  index: {},
  // Pictures a theme shows only in the theme chooser.
  chooserOnly: { 'preview.jpg': true, 'theme-selection.png': true },

  rememberedTheme: function() {
    try {
      return localStorage.getItem(KiteAssets.themeKey) || 'default';
    } catch (e) {
      return 'default';
    }
  },
  rememberTheme: function(name) {
    var m = /^images\/([^\/]+)\/([^\/]+)$/.exec(name);
    if (!m || KiteAssets.chooserOnly[m[2]]) return;
    try {
      if (localStorage.getItem(KiteAssets.themeKey) !== m[1]) localStorage.setItem(KiteAssets.themeKey, m[1]);
    } catch (e) {}
  },
  url: function(name) {
    return name.split('/').map(encodeURIComponent).join('/');
  },
  put: function(name, bytes) {
    var path = KiteAssets.root + name;
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  },
  bootSet: function() {
    var theme = KiteAssets.rememberedTheme();
    if (!KiteAssets.index['images/' + theme + '/bg.jpg']) theme = 'default';
    return Object.keys(KiteAssets.index).filter(function(name) {
      var parts = name.split('/');
      if (parts[0] !== 'images') return false;
      if (parts.length === 2) return true;
      return parts.length === 3 && parts[1] === theme && !KiteAssets.chooserOnly[parts[2]];
    }).concat(KiteAssets.index['fonts/LiberationSans-Regular.ttf'] ? ['fonts/LiberationSans-Regular.ttf'] : []);
  }
};

// Once the app is up and the page idle, what the next views are likely to
// want comes in the background: the other Latin faces (titles are in
// italics, the chooser in bold) and the theme chooser's pictures, so they
// do not wait for requests of their own; not on a connection that asks to
// save data. Going through fetch, they also reach the service worker's
// cache (a synchronous request passes it by), so they are there offline.
KiteAssets.later = function(name) {
  return name === 'fonts/LiberationSans-Bold.ttf' || name === 'fonts/LiberationSans-Italic.ttf' ||
         /^images\/[^\/]+\/(theme-selection\.png|preview\.jpg)$/.test(name);
};
KiteAssets.prefetch = function() {
  if (navigator.connection && navigator.connection.saveData) return;
  Object.keys(KiteAssets.index).filter(KiteAssets.later).forEach(function(name) {
    if (KiteAssets.present(name)) return;
    fetch(KiteAssets.url(name)).then(function(response) {
      return response.ok ? response.arrayBuffer() : null;
    }).then(function(buffer) {
      if (buffer && !KiteAssets.present(name)) KiteAssets.put(name, new Uint8Array(buffer));
    }).catch(function() {});
  });
};
// What the service worker kept from an earlier visit of the idle set is
// read from its cache before main (no network): a synchronous request
// would pass the worker by, and offline it would find nothing.
KiteAssets.fromCache = function() {
  if (typeof caches === 'undefined') return [];
  return Object.keys(KiteAssets.index).filter(KiteAssets.later).map(function(name) {
    return caches.match(KiteAssets.url(name)).then(function(response) {
      return response ? response.arrayBuffer() : null;
    }).then(function(buffer) {
      if (buffer) KiteAssets.put(name, new Uint8Array(buffer));
    }).catch(function() {});
  });
};
KiteAssets.present = function(name) {
  try {
    return FS.analyzePath(KiteAssets.root + name).exists;
  } catch (e) {
    return false;
  }
};
if (typeof window !== 'undefined' && window.rotaselect && window.rotaselect.ready) {
  window.rotaselect.ready.then(function() {
    var later = window.requestIdleCallback || function(f) { setTimeout(f, 1000); };
    setTimeout(function() { later(KiteAssets.prefetch); }, 2000);
  });
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdirTree(KiteAssets.root);
  addRunDependency('kite-assets');
  var done = function() { removeRunDependency('kite-assets'); };
  fetch('assets.txt').then(function(response) {
    if (!response.ok) throw new Error('assets.txt: HTTP ' + response.status);
    return response.text();
  }).then(function(text) {
    text.split('\n').forEach(function(line) {
      var tab = line.indexOf('\t');
      if (tab > 0) KiteAssets.index[line.substring(0, tab)] = Number(line.substring(tab + 1));
    });
    return Promise.all(KiteAssets.fromCache().concat(KiteAssets.bootSet().map(function(name) {
      return fetch(KiteAssets.url(name)).then(function(response) {
        if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(buffer) {
        KiteAssets.put(name, new Uint8Array(buffer));
      }).catch(function(e) {
        // Read again on demand when the app asks for it.
        console.log('WebAssets: ' + name + ' was not fetched at start (' + e.message + ')');
      });
    })));
  }).catch(function(e) {
    console.log('WebAssets: the asset index could not be read (' + e.message + '); pictures will be missing');
  }).then(done, done);
});
