// The listers' file: a lister lists the history kept in the browser, or a history file that
// the teacher chose or dropped on the page (a pupil's download). A chosen file is first checked
// as the report checks a history file of the page's edition: one that is not (a picture, the
// other edition's history) is refused with the reason, and the listing stays as it was. The
// chosen file's bytes wait in the tab's session storage while the page starts again to list
// it; the stored history is untouched.
//   listedHistory(), listedName()   the bytes and the name of the file the page lists
//   historyOffered()                resolves to the name and the bytes of the file the page's
//                                   download offers: on a lister page the listed one
//   enterListedFolder()             before the program starts: the folder it lists in made
//                                   current (false when it lists the stored one)
//   offerListerTools()              the page's controls to choose, drop or leave a file
'use strict';

import {fromBase64, historyToDownload, storedHistory, toBase64} from './store.js';
import {clearMessages, say} from './messages.js';
import {refusal} from './report_module.js';

const page = document.body.dataset;
const isLister = page.kind === 'lister';
const listedKey = `verdanto-listed-${page.program}`;
const listedFolder = '/listed';
const largestListedBytes = 3 * 1024 * 1024;   // what session storage holds safely

function chosenFile() {
  try {
    const saved = JSON.parse(sessionStorage.getItem(listedKey) || 'null');
    if (!saved) return null;
    return {name: saved.name, bytes: fromBase64(saved.bytes)};
  } catch (error) {
    return null;
  }
}
const listed = isLister ? chosenFile() : null;

export function listedHistory() { return listed ? listed.bytes : storedHistory(); }
export function listedName() { return listed ? listed.name : page.history; }

export async function historyOffered() {
  if (listed) return {name: listed.name, bytes: listed.bytes};
  return {name: page.history, bytes: await historyToDownload()};
}

export function enterListedFolder() {
  if (!listed) return false;
  Module.FS.mkdir(listedFolder);
  Module.FS.writeFile(`${listedFolder}/${page.history}`, listed.bytes);
  Module.FS.chdir(listedFolder);
  return true;
}

async function listFile(file) {
  if (!file) return;
  if (file.size > largestListedBytes) {
    say(`${file.name}: o ficheiro é grande demais para ser listado aqui (${file.size} bytes).`);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  let refused;
  try {
    refused = await refusal(file.name, bytes);
  } catch (error) {
    refused = `${file.name}: o ficheiro não pôde ser verificado (${error.message}).`;
  }
  if (refused) {
    clearMessages();
    say(refused);
    return;
  }
  sessionStorage.setItem(listedKey, JSON.stringify({name: file.name, bytes: toBase64(bytes)}));
  location.reload();
}

function listStored() {
  sessionStorage.removeItem(listedKey);
  location.reload();
}

export function offerListerTools(frame) {
  if (!isLister) return;
  document.getElementById('lister-tools').hidden = false;
  const chooser = document.getElementById('choose-file');
  chooser.addEventListener('change', () => {
    listFile(chooser.files[0]);
    chooser.value = '';   // the same file chosen again is checked again
  });
  document.getElementById('list-stored').addEventListener('click', listStored);
  if (listed) {
    document.getElementById('listed-name').textContent = `A listar: ${listed.name}`;
    document.getElementById('download-history').textContent = `Descarregar ${listed.name}`;
    document.getElementById('list-stored').hidden = false;
  }
  document.addEventListener('dragover', e => { e.preventDefault(); frame.classList.add('dropping'); });
  document.addEventListener('dragleave', () => frame.classList.remove('dropping'));
  document.addEventListener('drop', e => {
    e.preventDefault();
    frame.classList.remove('dropping');
    listFile(e.dataTransfer.files[0]);
  });
}
