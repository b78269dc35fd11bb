// The page of a VERDANTO program (program.html): it sets up the program's face and starts the
// program (compiled to WebAssembly; its script is loaded once this one has run), and owns the
// page's buttons, full screen, the program's files at the start and its end.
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

import {classStatus, prepareClass, trialsStored} from './class.js';
import {bell, closeAudio, startAudio, tone} from './speaker.js';
import {download, say} from './messages.js';
import {enterListedFolder, offerListerTools} from './lister_files.js';
import {halt, listen, ready, takeKey, wait, waiting} from './keys.js';
import {holdStore, keepFilesNow, prepareStore, storeFiles, stored, storedHistory, storeFolder} from './store.js';
import {layout, savePicture, show} from './picture.js';

const page = document.body.dataset;
const dataFolder = '/data';        // the shipped page file and pictures, fetched at start
const dataFiles = page.data ? page.data.split(' ') : [];
const frame = document.getElementById('frame');
const keyboard = document.getElementById('keyboard');
const figures = {exitStatus: null};

function focusKeyboard() { keyboard.focus({preventScroll: true}); }

// ---- Page buttons -------------------------------------------------------------------------

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else frame.requestFullscreen().catch(() => {});
  focusKeyboard();
}
document.addEventListener('fullscreenchange', () => setTimeout(layout, 0));

function savePictureHere() {
  savePicture();
  focusKeyboard();
}

function downloadHistory() {
  download(storedHistory(), page.history, 'application/octet-stream');
  focusKeyboard();
}

listen({fullScreen: toggleFullScreen, savePicture: savePictureHere, anyKey: startAudio});
frame.addEventListener('pointerdown', () => { startAudio(); keyboard.focus(); });
offerListerTools(frame);
for (const [id, action] of [['full-screen', toggleFullScreen], ['save-picture', savePictureHere],
                            ['download-history', downloadHistory]]) {
  const button = document.getElementById(id);
  if (button) button.addEventListener('click', action);
}

// ---- Start and end ------------------------------------------------------------------------

async function prepareFiles() {
  await prepareStore();
  await prepareClass();
  const FS = Module.FS;
  FS.mkdir(dataFolder);
  for (const name of dataFiles) {
    const response = await fetch(`data/${name}`);
    if (response.ok) FS.writeFile(`${dataFolder}/${name}`, new Uint8Array(await response.arrayBuffer()));
  }
  if (!enterListedFolder()) FS.chdir(storeFolder);
  Module.ENV.PATH = dataFolder;
}

let running = false;

function started() {
  running = true;
  focusKeyboard();
}

function ended(status) {
  running = false;
  figures.exitStatus = status;
  closeAudio();
  storeFiles().then(trialsStored).then(() => {
    say(status === 0 ? 'O programa terminou.' : `O programa terminou com o estado ${status}.`);
  });
}

// A closed tab runs no more callbacks: the program is ended as a closed window ends it (the
// trial whose verdict is shown is finished), and what it writes then is kept at once.
window.addEventListener('pagehide', () => {
  if (!running) return;
  try {
    Module._verdanto_page_going();
  } catch (error) {
    // The program's exit ends here.
  }
  // Its last wait is never to come back, and the exit callback does not come while a wait
  // is pending.
  halt();
  if (running) ended(0);
});

// Each store of the files is followed, in class mode, by sending the trials it added.
function storeAndSend() {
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

window.Module = {
  noInitialRun: false,
  preRun: [() => {
    Module.addRunDependency('verdanto-files');
    holdStore().then(prepareFiles).then(() => Module.removeRunDependency('verdanto-files'), error => {
      say(`Os ficheiros do programa não puderam ser preparados: ${error}`);
    });
  }],
  print: text => say(text),
  printErr: text => { say(text); console.error(text); },
  onExit: ended,
  onAbort: what => say(`O programa parou: ${what}`),
};

const programScript = document.createElement('script');
programScript.src = `${page.program}.js`;
document.body.appendChild(programScript);
