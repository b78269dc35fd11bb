// The listers' report tools: the history file that the page lists, as CSV for a spreadsheet
// (with commas, or with semicolons and decimal commas) or as the report page with charts. The
// texts are made by the same code as the native verdanto-report (report_module.js). It offers
// nothing to the rest of the page: it adds its buttons to the listers' tools.
'use strict';

import {download, say} from './messages.js';
import {kinds, make} from './report_module.js';
import {listedHistory, listedName} from './lister_files.js';
import {focusKeyboard} from './focus.js';

(() => {
  const page = document.body.dataset;
  if (page.kind !== 'lister') return;

  const tools = [
    {id: 'report-csv', label: 'Folha de cálculo (CSV)', kind: kinds.csv, ending: '.csv',
     type: 'text/csv;charset=utf-8'},
    {id: 'report-csv-semicolons', label: 'CSV com ponto e vírgula', kind: kinds.semicolons,
     ending: '-pt.csv', type: 'text/csv;charset=utf-8'},
    {id: 'report-page', label: 'Relatório', kind: kinds.page, ending: '.html',
     type: 'text/html;charset=utf-8'},
  ];

  const place = document.getElementById('lister-tools');
  for (const tool of tools) {
    const button = document.createElement('button');
    button.id = tool.id;
    button.type = 'button';
    button.textContent = tool.label;
    button.addEventListener('click', async () => {
      try {
        const name = listedName();
        const text = await make(tool.kind, name, listedHistory());
        const base = name.replace(/^.*[\\/]/, '').replace(/\.dat$/i, '');
        download(text, base + tool.ending, tool.type);
      } catch (error) {
        say(error.message);
      }
      focusKeyboard();
    });
    place.appendChild(button);
  }
})();
