// The teacher's page, served by the class server: it asks for the teacher key once and keeps
// it for the tab (sessionStorage, never in the address), shows the class's trials as they
// arrive (asking the server twice a second for those after the last one shown), the class's
// score table, and offers the report page, the CSV, the workbook and "Nova turma", all made on
// the server. The page's face for automation: window.professor.names(), the names of the
// trials shown, in the order they arrived.
'use strict';

import {download} from './messages.js';

const keyName = 'verdanto-teacher-key';
const pollMs = 500;
const scoresEveryPolls = 4;
const editions = [1, 2];
const next = {1: 0, 2: 0};     // the first record of each history not yet shown
const names = [];
let polls = 0;

const $ = id => document.getElementById(id);

function key() { return sessionStorage.getItem(keyName); }

function asTeacher(path, options = {}) {
  return fetch(path, {...options, cache: 'no-store',
                      headers: {...(options.headers || {}), Authorization: `Bearer ${key()}`}});
}

function cell(row, text) {
  const td = row.insertCell();
  td.textContent = text;
}

function when(seconds) {
  if (seconds === null || seconds === undefined) return '—';
  return new Date(seconds * 1000).toLocaleString('pt-PT');
}

function notice(text) { $('notice').textContent = text; }

function showTrials(answer) {
  const body = $('trials').tBodies[0];
  if (answer.total < next[answer.edition]) next[answer.edition] = 0;   // a new class began
  for (const t of answer.trials) {
    const row = body.insertRow(0);
    row.dataset.edition = answer.edition;
    cell(row, `growsim${answer.edition}`);
    cell(row, t.registo);
    if (t.defeito) {
      cell(row, '');
      cell(row, `(registo que nenhum programa escreveria: ${t.defeito})`);
    } else {
      for (const text of [t.numero, t.nome, t.problema, t.a, t.b, t.c, t.resultado]) cell(row, text);
      cell(row, when(t.recebido));
    }
    next[answer.edition] = t.registo;
    names.push(t.nome);
  }
}

function showScores(places) {
  const body = $('scores').tBodies[0];
  body.replaceChildren();
  for (const p of places) {
    const row = body.insertRow();
    for (const text of [p.lugar, p.numero, p.nome, p.altura]) cell(row, text);
  }
}

async function poll() {
  try {
    for (const edition of editions) {
      const answer = await asTeacher(`teacher/trials?edition=${edition}&from=${next[edition]}`);
      if (answer.status === 401) return askForKey(true);
      if (answer.ok) showTrials(await answer.json());
    }
    if (polls++ % scoresEveryPolls === 0) {
      const scores = await fetch('class/scores', {cache: 'no-store'});
      if (scores.ok) showScores(await scores.json());
    }
  } catch (error) {
    notice('O servidor da turma não responde; a página tenta outra vez.');
  }
  setTimeout(poll, pollMs);
}

async function fetchReport(path) {
  const answer = await asTeacher(path);
  if (!answer.ok) {
    notice(`O servidor não conseguiu fazer o relatório (${answer.status}).`);
    return null;
  }
  return answer.blob();
}

function offerDownload(id, path, name) {
  $(id).addEventListener('click', async () => {
    const blob = await fetchReport(path);
    if (blob) download(blob, name, blob.type);
  });
}

$('report-page').addEventListener('click', async () => {
  const blob = await fetchReport('teacher/report.html');
  if (blob) window.open(URL.createObjectURL(blob), '_blank');
});
offerDownload('csv-comma', 'teacher/report.csv', 'turma.csv');
offerDownload('csv-semicolon', 'teacher/report-semicolon.csv', 'turma-pt.csv');
offerDownload('workbook', 'teacher/report.xlsx', 'turma.xlsx');

$('new-class').addEventListener('click', async () => {
  if (!confirm('Começar uma nova turma? Os ficheiros desta turma ficam guardados na pasta da ' +
               'turma com a data de hoje no nome; nada é apagado.')) return;
  const answer = await asTeacher('teacher/new-class', {method: 'POST'});
  const said = await answer.json().catch(() => ({}));
  if (!answer.ok) return notice(`A nova turma não pôde começar: ${said.error || answer.status}`);
  $('trials').tBodies[0].replaceChildren();
  for (const edition of editions) next[edition] = 0;
  notice(`Nova turma começada. Guardados: ${(said.set_aside || []).join(', ') || 'nada a guardar'}.`);
});

function askForKey(refused) {
  sessionStorage.removeItem(keyName);
  $('class-view').hidden = true;
  $('key-form').hidden = false;
  $('key-refused').hidden = !refused;
  $('key').focus();
}

$('key-form').addEventListener('submit', async event => {
  event.preventDefault();
  sessionStorage.setItem(keyName, $('key').value.trim());
  const answer = await asTeacher('teacher/check');
  if (!answer.ok) return askForKey(true);
  $('key').value = '';
  start();
});

function start() {
  $('key-form').hidden = true;
  $('class-view').hidden = false;
  poll();
}

window.professor = {names: () => names.slice()};
if (key()) start(); else askForKey(false);
