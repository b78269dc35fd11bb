// The listers' report tools: the history file that the page lists, as CSV for a spreadsheet
// (with commas, or with semicolons and decimal commas) or as the report page with charts. The
// texts are made by the same code as the native verdanto-report, compiled to WebAssembly in
// verdanto-report.js, which is loaded the first time a button is pressed. It offers nothing to
// the rest of the page: it adds its buttons to the listers' tools.
'use strict';

import {download, say} from './messages.js';
import {listedHistory, listedName} from './lister_files.js';

(() => {
  const page = document.body.dataset;
  if (page.kind !== 'lister') return;

  // What report_make makes (web_entry.cpp).
  const kinds = {csv: 0, semicolons: 1, page: 2};
  const tools = [
    {id: 'report-csv', label: 'Folha de cálculo (CSV)', kind: kinds.csv, ending: '.csv',
     type: 'text/csv;charset=utf-8'},
    {id: 'report-csv-semicolons', label: 'CSV com ponto e vírgula', kind: kinds.semicolons,
     ending: '-pt.csv', type: 'text/csv;charset=utf-8'},
    {id: 'report-page', label: 'Relatório', kind: kinds.page, ending: '.html',
     type: 'text/html;charset=utf-8'},
  ];

  let loading = null;
  function reportModule() {
    if (!loading) {
      loading = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'verdanto-report.js';
        script.onload = () => VerdantoReport().then(resolve, reject);
        script.onerror = () => reject(new Error('verdanto-report.js não pôde ser carregado'));
        document.head.appendChild(script);
      });
      loading.catch(() => { loading = null; });
    }
    return loading;
  }

  // A text of the page handed to the module as a NUL-terminated UTF-8 copy; free() it after.
  function cText(m, text) {
    const bytes = new TextEncoder().encode(`${text}\0`);
    const at = m._malloc(bytes.length);
    m.HEAPU8.set(bytes, at);
    return at;
  }

  // The listed history's CSV or report page as bytes, or throws the refusal, which names the
  // file.
  async function make(kind) {
    const m = await reportModule();
    const name = listedName(), bytes = listedHistory();
    const nameAt = cText(m, name), editionAt = cText(m, page.history);
    const bytesAt = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, bytesAt);
    m._report_clear();
    const added = m._report_add(nameAt, bytesAt, bytes.length, editionAt);
    [nameAt, editionAt, bytesAt].forEach(at => m._free(at));
    if (added) m._report_make(kind);
    const text = m.HEAPU8.slice(m._report_text(), m._report_text() + m._report_text_length());
    m._report_clear();
    if (!added) throw new Error(new TextDecoder().decode(text));
    return {name, text};
  }

  const place = document.getElementById('lister-tools');
  for (const tool of tools) {
    const button = document.createElement('button');
    button.id = tool.id;
    button.type = 'button';
    button.textContent = tool.label;
    button.addEventListener('click', async () => {
      try {
        const {name, text} = await make(tool.kind);
        const base = name.replace(/^.*[\\/]/, '').replace(/\.dat$/i, '');
        download(text, base + tool.ending, tool.type);
      } catch (error) {
        say(error.message);
      }
      document.getElementById('keyboard').focus();
    });
    place.appendChild(button);
  }
})();
