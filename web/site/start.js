// What a program's page begins before anything else: the build writes this script into the head
// of program.html, before the style, so that it runs as the page arrives. Whatever the program
// waits for before it runs is asked for at once and in parallel, not one after another once
// the page script's modules have come and run.
//   - the stored folder's lock (a simulation page) and then the folder's files, read from the
//     browser's storage as the program's file system keeps them there;
//   - in a simulation page, whether the class server serves the page (class.js);
//   - the program's WebAssembly, compiled as it arrives, and its script, started at once.
// The program still runs only once the page script has set up its face and put the folder in
// place (page.js, store.js): the run-time waits for the page through window.verdantoStart.
//   verdantoStart.held          resolves once this page holds the stored folder
//   verdantoStart.folder        resolves, once held, to the stored folder as read: {db, entries}
//                               (entries: [path, the stored record] pairs)
//   verdantoStart.classInfo     a simulation page's answer to class/info (a fetch's promise)
//   verdantoStart.pageArrived(face)   the page script's face for the run-time: prepare()
//                               resolves once the files are in place; say(text), ended(status)
//                               and aborted(what)
//   verdantoStart.letGoOfStore()      as the page goes: the folder (or the wait for it) let go
'use strict';

window.verdantoStart = (() => {
  const page = document.currentScript.dataset;   // the program and its kind, as the body has them
  const isSimulation = page.kind === 'simulation';
  const storeFolder = '/store';

  // A simulation page holds the stored folder for as long as it is open (see store.js); the
  // lock is asked for here, and held until the page lets it go.
  const going = new AbortController();
  let release = () => {};
  const held = !isSimulation || !navigator.locks ? Promise.resolve() : new Promise(granted => {
    navigator.locks.request('verdanto-store', {signal: going.signal}, () => {
      granted();
      return new Promise(done => { release = done; });
    }).catch(() => {});   // the wait ended as the page went
  });

  // The folder's database as the program's file system (IDBFS) makes and reads it: one record
  // per file or folder, by its path, with its time, mode and contents. Opened as that file
  // system opens it, so that its connection is the one the file system then stores through.
  // Opening it reads nothing, so it is opened while the lock is awaited (under the page's
  // first work the lock and the opening each take tens of milliseconds); the files are read
  // only once the page holds the folder. A folder whose files this opening made holds none:
  // a first visit reads nothing.
  const databaseVersion = 21, fileData = 'FILE_DATA';
  let madeNow = false;
  function openFolder() {
    return new Promise((resolve, reject) => {
      const opening = indexedDB.open(storeFolder, databaseVersion);
      opening.onupgradeneeded = () => {
        const db = opening.result;
        madeNow = !db.objectStoreNames.contains(fileData);
        const files = madeNow ? db.createObjectStore(fileData) : opening.transaction.objectStore(fileData);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
      };
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => resolve(opening.result);
    });
  }
  function readFolder(db) {
    if (madeNow) return Promise.resolve({db, entries: []});
    return new Promise((resolve, reject) => {
      const files = db.transaction([fileData], 'readonly').objectStore(fileData);
      const paths = files.getAllKeys(), records = files.getAll();
      records.onerror = paths.onerror = event => { db.close(); reject(event.target.error); };
      records.onsuccess = () => resolve({db, entries: paths.result.map((path, i) => [path, records.result[i]])});
    });
  }
  const opened = openFolder();
  const folder = Promise.all([opened, held]).then(([db]) => readFolder(db));
  folder.catch(() => {});   // a failure is told where awaited

  const classInfo = isSimulation ? fetch('class/info', {cache: 'no-store'}) : Promise.reject(new Error('no class'));
  classInfo.catch(() => {});

  // The WebAssembly is compiled while it arrives; a server that names it by another type gets
  // it compiled from its bytes.
  const wasm = `${page.program}.wasm`;
  const compiled = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch(wasm)).catch(() => fetch(wasm).then(r => r.arrayBuffer()).then(WebAssembly.compile))
    : fetch(wasm).then(r => r.arrayBuffer()).then(WebAssembly.compile);

  let arrived;
  const face = new Promise(resolve => { arrived = resolve; });
  let pageFace = {say: text => console.log(text), ended: () => {}, aborted: what => console.error(what)};

  window.Module = {
    noInitialRun: false,
    instantiateWasm(imports, receive) {
      compiled.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
        .catch(error => pageFace.say(`O programa não pôde ser carregado: ${error}`));
      return {};
    },
    preRun: [() => {
      Module.addRunDependency('verdanto-files');
      face.then(f => f.prepare()).then(() => Module.removeRunDependency('verdanto-files'), error => {
        pageFace.say(`Os ficheiros do programa não puderam ser preparados: ${error}`);
      });
    }],
    print: text => pageFace.say(text),
    printErr: text => { pageFace.say(text); console.error(text); },
    onExit: status => pageFace.ended(status),
    onAbort: what => pageFace.aborted(what),
  };

  // A page closed before its page script came has nothing to keep: the lock goes with it (the
  // page script lets it go itself, once what the program wrote is kept).
  let faceArrived = false;
  function letGoOfStore() { going.abort(); release(); }
  window.addEventListener('pagehide', () => { if (!faceArrived) letGoOfStore(); });

  const programScript = document.createElement('script');
  programScript.src = `${page.program}.js`;
  document.head.appendChild(programScript);   // runs as soon as it is here

  return {
    held, folder, classInfo,
    pageArrived(f) { pageFace = f; faceArrived = true; arrived(f); },
    letGoOfStore,
  };
})();
