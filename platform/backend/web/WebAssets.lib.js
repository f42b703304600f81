// WebAssets' calls into the page (the boot set is in WebAssets.pre.js).
mergeInto(LibraryManager.library, {
  kite_web_asset_known: function(namePtr) {
    return KiteAssets.index.hasOwnProperty(UTF8ToString(namePtr)) ? 1 : 0;
  },
  // One asset read now: a synchronous request (the service worker answers
  // it from its cache once it has the file). Binary through the
  // x-user-defined charset, since a page may not ask for an ArrayBuffer
  // synchronously.
  kite_web_asset_fetch: function(namePtr) {
    var name = UTF8ToString(namePtr);
    try {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', KiteAssets.url(name), false);
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      xhr.send(null);
      if (xhr.status !== 200) return 0;
      var text = xhr.responseText, bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
      KiteAssets.put(name, bytes);
      KiteAssets.rememberTheme(name);
      // Asked again through fetch (a revalidation, the bytes are in the
      // HTTP cache), so the service worker keeps it for offline use.
      fetch(KiteAssets.url(name)).catch(function() {});
      return 1;
    } catch (e) {
      return 0;
    }
  },
  kite_web_asset_fetch_async: function(namePtr) {
    var name = UTF8ToString(namePtr);
    var ended = function(ok) {
      var text = allocateUTF8(name);
      try { Module['_kite_web_asset_fetched'](text, ok); } finally { _free(text); }
    };
    fetch(KiteAssets.url(name)).then(function(response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function(buffer) {
      KiteAssets.put(name, new Uint8Array(buffer));
      ended(1);
    }).catch(function() { ended(0); });
  },
  kite_web_open_tab: function(urlPtr) {
    var opened = window.open(UTF8ToString(urlPtr), '_blank', 'noopener');
    // With noopener the browser returns null even when the tab opened.
    return opened === undefined ? 0 : 1;
  }
});
