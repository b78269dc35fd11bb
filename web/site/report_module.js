// The report's code, compiled to WebAssembly with the native verdanto-report's sources
// (verdanto-report.js, web_entry.cpp), loaded the first time a lister page needs it. A lister
// page reads every history file as its own edition's, as its lister lists it.
//   refusal(name, bytes)      resolves to why the named file is not a history file of the
//                             page's edition, in the words of the report, or to null
//   make(kind, name, bytes)   resolves to the bytes of the CSV or the report page of that file;
//                             rejects with the refusal
//   kinds                     what make makes: csv, semicolons (CSV with decimal commas), page
'use strict';

import {catalogue, giveCatalogue} from './language.js';

const edition = document.body.dataset.history;   // the page's history file tells its edition

export const kinds = {csv: 0, semicolons: 1, page: 2};   // as report_make takes them

let loading = null;
function reportModule() {
  if (!loading) {
    loading = catalogue.then(bytes => new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'verdanto-report.js';
      script.onload = () => VerdantoReport({preRun: [m => giveCatalogue(m, bytes)]}).then(resolve, reject);
      script.onerror = () => reject(new Error('verdanto-report.js não pôde ser carregado'));
      document.head.appendChild(script);
    }));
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

function madeText(m) {
  return m.HEAPU8.slice(m._report_text(), m._report_text() + m._report_text_length());
}

// The file handed to the module, which keeps it until the next one; false with the refusal as
// the module's text when it is not a history file of the page's edition.
function handOver(m, name, bytes) {
  const nameAt = cText(m, name), editionAt = cText(m, edition);
  const bytesAt = m._malloc(Math.max(bytes.length, 1));
  m.HEAPU8.set(bytes, bytesAt);
  m._report_clear();
  const added = m._report_add(nameAt, bytesAt, bytes.length, editionAt);
  [nameAt, editionAt, bytesAt].forEach(at => m._free(at));
  return added !== 0;
}

export async function refusal(name, bytes) {
  const m = await reportModule();
  const refused = handOver(m, name, bytes) ? null : new TextDecoder().decode(madeText(m));
  m._report_clear();
  return refused;
}

export async function make(kind, name, bytes) {
  const m = await reportModule();
  const added = handOver(m, name, bytes);
  if (added) m._report_make(kind);
  const text = madeText(m);
  m._report_clear();
  if (!added) throw new Error(new TextDecoder().decode(text));
  return text;
}
