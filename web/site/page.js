// The page of a VERDANTO program (program.html): it sets up the program's face, puts the
// program's files in place before it runs (start.js has already started the program, compiled
// to WebAssembly, which waits for this), and owns the page's buttons and the program's end.
//
// The page's face for the program, window.verdanto, which the program calls through its half
// of the bridge (in the web backend):
//   show (picture.js); wait, takeKey, waiting (keys.js); tone, bell (speaker.js);
//   storeFiles, keepFilesNow (store.js); started (below)
// The page's face for automation, on the same object:
//   ready()              the program waits for a key with its screen shown: a key pressed now
//                        is read
//   figures.exitStatus   null while the program runs, its exit status once it has ended
//   stored()             no store of the files to the browser's storage is pending
//   classStatus()        in class mode, the trials sent to the class server and not yet
//                        (class.js)
// Measuring: the tests and the figures script install window.verdantoMeasuring before the
// page's scripts run; the picture and the keys call its frameShown(ms), keyPressed(ms),
// keyTaken(pressedMs) and waiting(sinceMs). A page without it measures nothing.
'use strict';

import {classStatus, prepareClass, stopSending, trialsStored} from './class.js';
import {bell, closeAudio, startAudio, tone} from './speaker.js';
import {catalogue, giveCatalogue} from './language.js';
import {download, say} from './messages.js';
import {enterListedFolder, historyOffered, offerListerTools} from './lister_files.js';
import {focusKeyboard, keepKeyboard, leaveFullScreen, toggleFullScreen} from './focus.js';
import {halt, listen, ready, takeKey, wait, waiting} from './keys.js';
import {holdStore, keepFilesNow, letGoOfStore, prepareStore, storeFiles, stored, storeFolder} from './store.js';
import {savePicture, show} from './picture.js';
import {offerTouchKeys} from './touch_keys.js';
import './offline.js';

const page = document.body.dataset;
const dataFolder = '/data';        // the shipped page file and pictures
const dataFiles = page.data ? page.data.split(' ') : [];
const frame = document.getElementById('frame');
const figures = {exitStatus: null};

// The data files are fetched from the start, all at once (the page's head preloads them too),
// while the program's script and WebAssembly come; the program starts once it has them.
const dataFetched = dataFiles.map(name => fetch(`data/${name}`).then(
  response => response.ok ? response.arrayBuffer() : null));
dataFetched.forEach(fetched => fetched.catch(() => {}));   // a failure is told where awaited

// ---- Page buttons -------------------------------------------------------------------------

function savePictureHere() {
  savePicture();
  focusKeyboard();
}

// The download never saves an empty file: with no trial stored yet it says so.
async function downloadHistory() {
  focusKeyboard();
  let offered;
  try {
    offered = await historyOffered();
  } catch (error) {
    say(`O histórico guardado não pôde ser lido: ${error}`);
    return;
  }
  if (offered.bytes.length === 0) {
    say(`Ainda não há ensaios guardados em ${offered.name} neste navegador.`);
    return;
  }
  download(offered.bytes, offered.name, 'application/octet-stream');
}

function restart() { location.reload(); }

listen({fullScreen: toggleFullScreen, savePicture: savePictureHere, anyKey: startAudio});
keepKeyboard();
frame.addEventListener('pointerdown', startAudio);
offerTouchKeys(startAudio);
offerListerTools(frame);
for (const [id, action] of [['full-screen', toggleFullScreen], ['save-picture', savePictureHere],
                            ['download-history', downloadHistory], ['restart', restart]]) {
  const button = document.getElementById(id);
  if (button) button.addEventListener('click', action);
}

// ---- Start and end ------------------------------------------------------------------------

async function prepareFiles() {
  await prepareStore();
  await prepareClass();
  const FS = Module.FS;
  FS.mkdir(dataFolder);
  const [contents, catalogueBytes] = await Promise.all([Promise.all(dataFetched), catalogue]);
  dataFiles.forEach((name, i) => {
    if (contents[i]) FS.writeFile(`${dataFolder}/${name}`, new Uint8Array(contents[i]));
  });
  giveCatalogue(Module, catalogueBytes);
  if (!enterListedFolder()) FS.chdir(storeFolder);
  Module.ENV.PATH = dataFolder;
}

let running = false;

// The focus, which makes the browser work out the page's style, is given once the program has
// run to its first wait (and shown its first screen), in the task after the one that runs it.
function started() {
  running = true;
  setTimeout(focusKeyboard);
}

// Once the files are stored: the end told, and a button to start the program again (which
// the keyboard's Enter presses too). While the page goes away its files are kept at once
// instead: a store to IndexedDB begun then never finishes, and until the browser drops the
// closed page's document it would hold the storage against the next page of the site.
let going = false;

function ended(status) {
  running = false;
  figures.exitStatus = status;
  closeAudio();
  if (going) {
    keepFilesNow();
    return;
  }
  storeFiles().then(trialsStored).then(() => {
    leaveFullScreen();
    say(status === 0 ? 'O programa terminou.' : `O programa terminou com o estado ${status}.`);
    const again = document.getElementById('restart');
    again.hidden = false;
    again.focus({preventScroll: true});
  });
}

// The program's end unwinds its stack with the run-time's ExitStatus. An end inside a wait
// (the program's own end comes after a key) throws it out of the promise that resumed the
// program, where nothing can catch it: it is the program's end, not an error of the page.
window.addEventListener('unhandledrejection', e => {
  if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
});

// A closed tab runs no more callbacks: the program is ended as a closed window ends it (the
// trial whose verdict is shown is finished), and what it writes then is kept at once.
window.addEventListener('pagehide', () => {
  going = true;
  stopSending();
  if (!running) {
    letGoOfStore();
    return;
  }
  try {
    Module._verdanto_page_going();
  } catch (error) {
    // The program's exit ends here.
  }
  // Its last wait is never to come back, and the exit callback does not come while a wait
  // is pending.
  halt();
  if (running) ended(0);
  letGoOfStore();
});

// A page the browser kept as it went and shows again has no program any more: it starts anew.
window.addEventListener('pageshow', e => { if (e.persisted) location.reload(); });

// Each store of the files is followed, in class mode, by sending the trials it added.
function storeAndSend() {
  if (going) {
    keepFilesNow();
    return Promise.resolve(true);
  }
  return storeFiles().then(stored => {
    if (stored) trialsStored();
    return stored;
  });
}

window.verdanto = {
  show, wait, takeKey, waiting, tone, bell, started, keepFilesNow,   // the program's
  storeFiles: storeAndSend,
  ready, figures, stored, classStatus,                               // automation's
};

// The run-time, which start.js set going, waits for the files until the page is here.
verdantoStart.pageArrived({
  prepare: () => holdStore().then(prepareFiles),
  say,
  ended,
  aborted: what => say(`O programa parou: ${what}`),
});
