// Class mode: a simulation page opened from the class server sends each finished trial to the
// class's history on the server, after storing it in the browser as any page does. The page
// tells the pupil a trial is sent only once the server answered that it is on its disk.
//   prepareClass()   before the program starts: whether the page is in class mode, and for the
//                    first edition the class's score table in the stored folder
//   trialsStored()   after each store of the files: the new trials of the page's history go
//                    into the outbox, and the outbox is sent
//   stopSending()    as the page goes: nothing more is sent or read from the outbox (what
//                    waits there is sent by the next page of the site)
//   classStatus()    the page's face for automation: {classMode, unsent, sent, refused}
// Every trial is named: a random identifier made once per browser profile, the edition and the
// record's place in the page's own history file (which only grows). The outbox and the count
// of trials put in it are kept in IndexedDB with the name, and a trial leaves the outbox only
// when the server answered; sent again until then (a network cut, a closed laptop, a server
// restarted), it is still in the class history once, as the server looks the name up.
'use strict';

import {storedHistory, storeFolder} from './store.js';

const page = document.body.dataset;
const edition = Number((page.history || '').replace(/\D/g, '')) || 0;
const recordSize = {1: 77, 2: 76};
const databaseName = 'verdanto-class';
const retryMs = {first: 500, longest: 10000};

let classMode = false;
let sent = 0;
let refused = 0;   // not records of their edition: the server never takes them
let unsent = 0;
let sending = null;
let retryAfter = retryMs.first;
let retryTimer = null;

// ---- IndexedDB ----------------------------------------------------------------------------

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(databaseName, 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('meta');
      request.result.createObjectStore('outbox', {keyPath: 'name'});
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// Runs body(stores) in one transaction over both stores; resolves once it is committed.
async function inTransaction(mode, body) {
  const db = await openDatabase();
  try {
    return await new Promise((resolve, reject) => {
      const t = db.transaction(['meta', 'outbox'], mode);
      let result;
      t.oncomplete = () => resolve(result);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error);
      Promise.resolve(body({meta: t.objectStore('meta'), outbox: t.objectStore('outbox')}))
        .then(r => { result = r; }, error => { t.abort(); reject(error); });
    });
  } finally {
    db.close();
  }
}

function asked(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function newProfileId() {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, b => b.toString(16).padStart(2, '0')).join('');
}

// ---- What the pupil is told ---------------------------------------------------------------

function showStatus() {
  let line = document.getElementById('class-status');
  if (!line) {
    line = document.createElement('span');
    line.id = 'class-status';
    line.setAttribute('role', 'status');
    document.querySelector('nav').appendChild(line);
  }
  line.textContent = (unsent === 0
    ? ` · Turma: ${sent === 1 ? '1 ensaio enviado' : `${sent} ensaios enviados`}`
    : ` · Turma: ${unsent === 1 ? '1 ensaio por enviar' : `${unsent} ensaios por enviar`}` +
      ' (guardados neste navegador; são enviados quando o servidor responder)') +
    (refused === 0 ? '' : ` · ${refused === 1 ? '1 ensaio recusado' : `${refused} ensaios recusados`} pelo servidor`);
}

// ---- The outbox ---------------------------------------------------------------------------

// The records of the page's history not yet put in the outbox go in, in one transaction with
// the count, so that none is put in twice or left out whatever stops the page.
async function queueNewTrials() {
  const history = storedHistory();
  const size = recordSize[edition];
  const records = Math.floor(history.length / size);
  unsent = await inTransaction('readwrite', async ({meta, outbox}) => {
    let profile = await asked(meta.get('profile'));
    const queued = (await asked(meta.get(`queued-${edition}`))) || 0;
    // A history shorter than the count was made anew: its trials are counted from its start,
    // under a new identifier, so that no name is given twice.
    if (!profile || records < queued) {
      profile = newProfileId();
      meta.put(profile, 'profile');
    }
    meta.put(true, 'class');
    const from = records < queued ? 0 : queued;
    for (let seq = from; seq < records; ++seq)
      outbox.put({name: `${profile}-${edition}-${seq}`, edition, seq,
                  bytes: history.slice(seq * size, (seq + 1) * size)});
    if (records !== queued) meta.put(records, `queued-${edition}`);
    return asked(outbox.count());
  });
  showStatus();
}

function sendOne(trial) {
  return fetch(`class/trial?edition=${trial.edition}&name=${trial.name}`, {
    method: 'POST', body: trial.bytes, headers: {'Content-Type': 'application/octet-stream'},
    cache: 'no-store',
  });
}

// Sends what waits, oldest first, until the outbox is empty or the server does not answer;
// then tries again later, waiting longer each time up to a bound.
async function sendOutbox() {
  clearTimeout(retryTimer);
  for (;;) {
    if (stopped) return;   // a trial answered meanwhile is sent again and written once
    const waiting = await inTransaction('readonly', ({outbox}) => asked(outbox.getAll()));
    unsent = waiting.length;
    showStatus();
    if (waiting.length === 0) return;
    waiting.sort((a, b) => a.edition - b.edition || a.seq - b.seq);
    const trial = waiting[0];
    let response = null;
    try {
      response = await sendOne(trial);
    } catch (error) {
      response = null;   // no answer: the network, or the server down
    }
    // Stored, or refused for good (not a record of its edition): it leaves the outbox. Any
    // other answer is one to try again after.
    if (stopped) return;
    if (response && (response.ok || response.status === 422)) {
      await inTransaction('readwrite', ({outbox}) => { outbox.delete(trial.name); });
      if (response.ok) ++sent; else ++refused;
      retryAfter = retryMs.first;
      continue;
    }
    retryTimer = setTimeout(trySending, retryAfter);
    retryAfter = Math.min(retryAfter * 2, retryMs.longest);
    return;
  }
}

// A transaction begun while the page goes away never finishes, and holds the outbox against
// the next page until the browser drops this one's document.
let stopped = false;

export function stopSending() {
  stopped = true;
  clearTimeout(retryTimer);
}

function trySending() {
  if (!classMode || stopped) return Promise.resolve();
  if (!sending) sending = sendOutbox().catch(error => console.error(`class: ${error}`))
    .finally(() => { sending = null; });
  return sending;
}

window.addEventListener('online', () => { retryAfter = retryMs.first; trySending(); });

// ---- The page's hooks ---------------------------------------------------------------------

// In class mode when the server says so, or, when it does not answer now, when this browser
// has been in class mode on this site before (its trials still go to the class).
export async function prepareClass() {
  if (page.kind !== 'simulation' || !recordSize[edition]) return;
  try {
    const info = await verdantoStart.classInfo;   // asked for from the page's first moment
    classMode = info.ok && (await info.json()).class === true;
  } catch (error) {
    classMode = await inTransaction('readonly', ({meta}) => asked(meta.get('class')))
      .then(Boolean, () => false);
  }
  if (!classMode) return;
  if (edition === 1) {
    // The class's score table replaces the page's own, so that the program merges each result
    // into the class's table; without an answer the page's own copy stays.
    try {
      const table = await fetch('class/flor.pic', {cache: 'no-store'});
      if (table.ok) Module.FS.writeFile(`${storeFolder}/flor.pic`, new Uint8Array(await table.arrayBuffer()));
    } catch (error) {
      // Offline: the table the page kept.
    }
  }
  await queueNewTrials();
  trySending();
}

export async function trialsStored() {
  if (!classMode || stopped) return;
  await queueNewTrials();
  await trySending();
}

export function classStatus() { return {classMode, unsent, sent, refused}; }
