// The site offline: every page registers the site's service worker (service-worker.js), which
// keeps the site's files once a page has been opened. Registered once the page has loaded, so
// that it never delays the program's first frame.
'use strict';

if ('serviceWorker' in navigator) {
  const register = () => navigator.serviceWorker.register('service-worker.js').catch(error => {
    console.warn(`the site will not work offline: ${error}`);
  });
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
}
