// The assets before main: the site's index of asset files (assets.txt,
// "name<TAB>bytes" a line) and the boot set, fetched in parallel into the
// module's file system under /assets/: the shared pictures and the pictures
// of the theme used last (remembered under "rotaselect.theme"). The rest
// comes when first read (WebAssets::bringIn).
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
    });
  }
};

// Once the app is up and the page idle, the theme chooser's pictures come
// in the background, so opening the chooser does not wait for five
// requests; not on a connection that asks to save data.
KiteAssets.prefetchChooser = function() {
  if (navigator.connection && navigator.connection.saveData) return;
  var names = Object.keys(KiteAssets.index).filter(function(name) {
    var parts = name.split('/');
    return parts.length === 3 && parts[0] === 'images' && parts[2] === 'theme-selection.png';
  });
  names.forEach(function(name) {
    try {
      if (FS.analyzePath(KiteAssets.root + name).exists) return;
    } catch (e) {}
    fetch(KiteAssets.url(name)).then(function(response) {
      return response.ok ? response.arrayBuffer() : null;
    }).then(function(buffer) {
      if (buffer && !FS.analyzePath(KiteAssets.root + name).exists) KiteAssets.put(name, new Uint8Array(buffer));
    }).catch(function() {});
  });
};
if (typeof window !== 'undefined' && window.rotaselect && window.rotaselect.ready) {
  window.rotaselect.ready.then(function() {
    var later = window.requestIdleCallback || function(f) { setTimeout(f, 1000); };
    setTimeout(function() { later(KiteAssets.prefetchChooser); }, 2000);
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
    return Promise.all(KiteAssets.bootSet().map(function(name) {
      return fetch(KiteAssets.url(name)).then(function(response) {
        if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(buffer) {
        KiteAssets.put(name, new Uint8Array(buffer));
      }).catch(function(e) {
        // Read again on demand when the app asks for it.
        console.log('WebAssets: ' + name + ' was not fetched at start (' + e.message + ')');
      });
    }));
  }).catch(function(e) {
    console.log('WebAssets: the asset index could not be read (' + e.message + '); pictures will be missing');
  }).then(done, done);
});
