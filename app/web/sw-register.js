// Registers the service worker, then names the files this page has loaded so
// far, so they are cached for offline use although they were fetched before
// the worker existed. Include it from index.html:
//   <script src="sw-register.js" defer></script>
'use strict';
(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // The boot set is named from the page's resource timing entries: keep all.
  if (performance.setResourceTimingBufferSize) performance.setResourceTimingBufferSize(5000);
  function loadedUrls() {
    return performance.getEntriesByType('resource').map(function (e) { return e.name; })
      .concat([location.href.split('#')[0]]);
  }
  function tell(worker) {
    if (worker) worker.postMessage({ type: 'cache-urls', urls: loadedUrls() });
  }
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function (registration) {
      tell(registration.active);
      // Files the app fetched after start-up (a theme's pictures once shown)
      // reach the worker's fetch handler themselves once it controls the page.
    }).catch(function (err) {
      console.log('Offline use is not available: ' + err.message);
    });
  });
})();
