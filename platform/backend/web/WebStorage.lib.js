// WebStorage's calls into the page (the store itself is in WebStorage.pre.js).
mergeInto(LibraryManager.library, {
  kite_web_storage_state: function() {
    var s = KiteStorage.state;
    return s === 'stored' ? 0 : s === 'memory' ? 1 : s === 'missing' ? 2 : 3;
  },
  kite_web_storage_reason: function() { return allocateUTF8(KiteStorage.reason || ''); },
  kite_web_storage_store: function() { KiteStorage.store(); },
  kite_web_show_notice: function(textPtr) {
    var text = UTF8ToString(textPtr);
    if (window.rotaselect && window.rotaselect.showNotice) window.rotaselect.showNotice(text);
  }
});
