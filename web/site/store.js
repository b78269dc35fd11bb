// The files kept in the browser's storage for the site (IndexedDB): the history files and
// flor.pic, in the folder /store of the program's file system.
//   prepareStore()      before the program starts: the folder filled from the storage, and
//                       with what the last simulation page kept as it went away
//   storeFiles()        for the program, once after each commit: the folder written through
//                       to the storage; resolves to whether it was stored
//   stored()            no store is pending (the page's face for automation)
//   keepFilesNow()      for the program while the page goes away
//   storedHistory()     the bytes of the page's history file in the folder (empty if none)
//   historyToDownload() resolves to the history as stored now, also on a page that waits for
//                       another tab (below); empty when nothing is stored yet
//   holdStore()         resolves once this page may hold the folder (below)
//   letGoOfStore()      as the page goes, after keepFilesNow: the folder (or the wait) let go
//   toBase64(bytes), fromBase64(text)   bytes as text, for the browser's text storage
// A store writes the page's whole copy of the folder, removing what the copy lacks: so a
// lister, which only reads, never stores, and one simulation page at a time holds the folder.
'use strict';

import {clearMessages, say} from './messages.js';

export const storeFolder = '/store';
const page = document.body.dataset;
const isLister = page.kind === 'lister';
const keptKey = 'verdanto-kept-files';

function syncStore(populate) {
  return new Promise((resolve, reject) => {
    Module.FS.syncfs(populate, error => error ? reject(error) : resolve());
  });
}

let storing = Promise.resolve(true);
let unstored = 0;   // stores asked for and not yet finished

// The program runs to its first wait in the task that starts it.
const afterThisTask = stored => new Promise(resolve => setTimeout(() => resolve(stored)));

// Each store follows the one before it; resolves to whether it was stored.
function queueStore() {
  ++unstored;
  storing = storing.then(() => syncStore(false)).then(() => true, error => {
    say(`Os ficheiros não puderam ser guardados no navegador: ${error}`);
    return false;
  }).finally(() => { --unstored; });
  return storing;
}

export function storeFiles() {
  return isLister ? Promise.resolve(true) : queueStore();
}

export function stored() { return unstored === 0; }

export function storedHistory() {
  try {
    return Module.FS.readFile(`${storeFolder}/${page.history}`);
  } catch (error) {
    return new Uint8Array(0);
  }
}

export function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}
export function fromBase64(text) { return Uint8Array.from(atob(text), c => c.charCodeAt(0)); }

// A closed tab runs no more callbacks, so the store to IndexedDB, which takes several, cannot
// be waited for: what the program writes then is kept at once in local storage, and the next
// page of the site takes it into the stored folder before its program starts.
export function keepFilesNow() {
  if (isLister) return;
  const FS = Module.FS, files = {};
  for (const name of FS.readdir(storeFolder)) {
    const path = `${storeFolder}/${name}`;
    if (FS.isFile(FS.stat(path).mode)) files[name] = toBase64(FS.readFile(path));
  }
  try {
    localStorage.setItem(keptKey, JSON.stringify(files));
  } catch (error) {
    console.error(`the files could not be kept: ${error}`);
  }
}

// Kept files replace the stored ones: they are the stored folder as the last simulation page
// had it, with what it wrote as it went. A lister lists them without storing. A simulation
// page stores them once its program has started over them and shown its first screen (the
// program's own stores follow this one), and lets the kept copy go once they are stored,
// unless this page has meanwhile kept a newer one as it went away.
function takeKeptFiles() {
  const kept = localStorage.getItem(keptKey);
  if (!kept) return;
  for (const [name, text] of Object.entries(JSON.parse(kept)))
    Module.FS.writeFile(`${storeFolder}/${name}`, fromBase64(text));
  if (isLister) return;
  storing = storing.then(afterThisTask);
  queueStore().then(done => {
    if (done && localStorage.getItem(keptKey) === kept) localStorage.removeItem(keptKey);
  });
}

let prepared = false;   // the folder holds what the storage holds, and this page may store it

// The folder as start.js read it from the storage, each entry put in place as the file system
// itself fills it from there (its time kept, so that the next store writes only what changed),
// and the database's connection handed to the file system for its stores.
export async function prepareStore() {
  const {db, entries} = await verdantoStart.folder;
  const {FS, IDBFS} = Module;
  FS.mkdir(storeFolder);
  FS.mount(IDBFS, {}, storeFolder);
  IDBFS.dbs[storeFolder] = db;
  entries.sort(([a], [b]) => a.length - b.length);   // a folder before what it holds
  for (const [path, entry] of entries)
    IDBFS.storeLocalEntry(path, entry, error => { if (error) throw error; });
  takeKeptFiles();
  prepared = true;
}

// The page's history file as the storage holds it, read past the program's file system (which
// a page that waits does not have yet) and without a change to it: the folder's database keeps
// each file by its path in the folder, its bytes as the record's contents.
function historyInStorage() {
  return new Promise((resolve, reject) => {
    let neverStored = false;
    const opening = indexedDB.open(storeFolder);
    opening.onupgradeneeded = () => { neverStored = true; opening.transaction.abort(); };
    opening.onerror = () => neverStored ? resolve(new Uint8Array(0)) : reject(opening.error);
    opening.onsuccess = () => {
      const db = opening.result;
      const fileData = 'FILE_DATA';
      if (!db.objectStoreNames.contains(fileData)) { db.close(); resolve(new Uint8Array(0)); return; }
      const get = db.transaction([fileData], 'readonly').objectStore(fileData).get(`${storeFolder}/${page.history}`);
      get.onerror = () => { db.close(); reject(get.error); };
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? new Uint8Array(get.result.contents) : new Uint8Array(0));
      };
    };
  });
}

// What a closed tab kept of the page's history file and no page has taken yet, or null.
function keptHistory() {
  const kept = JSON.parse(localStorage.getItem(keptKey) || '{}')[page.history];
  return kept === undefined ? null : fromBase64(kept);
}

export async function historyToDownload() {
  if (prepared) return storedHistory();
  return keptHistory() || await historyInStorage();
}

// A simulation page holds the stored folder for as long as it is open. A second one (another
// tab of this site, of either edition) waits until the first is closed and then starts over
// the files the first one left: two copies stored in turn would undo each other's trials.
// A page lets go of the folder (or of its wait) itself as it goes, once what its program wrote
// is kept: a browser may keep a closed page's document a while longer (beside the site's
// service worker), and with it a hold that would keep every other tab waiting.
// The lock is asked for from the page's first moment (start.js).
const waitingMessageMs = 300;

export function holdStore() {
  if (isLister || !navigator.locks) return Promise.resolve();
  const told = setTimeout(() => {
    clearMessages();
    say('À espera: o VERDANTO está aberto noutro separador deste navegador. ' +
        'Fecha-o para continuares aqui.');
  }, waitingMessageMs);
  return verdantoStart.held.then(() => {
    clearTimeout(told);
    clearMessages();
  });
}

export function letGoOfStore() { verdantoStart.letGoOfStore(); }
