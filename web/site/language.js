// The language of the messages that our extras add (a report's refusal, a trial that could not
// be saved): the first of the browser's languages that is English or has a message catalogue
// in the site. The programs read the compiled catalogue as a Debian machine keeps it, in their
// own file system, with LANG naming the language. The page's own texts are Portuguese whatever
// the browser's language.
//   catalogue              resolves to the chosen catalogue's bytes, or null for English; its
//                          fetch starts with the page, beside the program's own files
//   giveCatalogue(module, bytes)   before a module's run-time starts: the catalogue in its file
//                          system and LANG in its environment
'use strict';

const offered = (document.body.dataset.languages || '').split(' ').filter(Boolean);

// 'pt-BR' as LANG writes it: 'pt_BR'; the programs fall back from a territory to its language.
function chosenLanguage() {
  for (const tag of navigator.languages || [navigator.language]) {
    const [language, territory] = tag.split('-');
    if (language === 'en') return null;
    if (offered.includes(language)) return territory ? `${language}_${territory.toUpperCase()}` : language;
  }
  return null;
}

const language = chosenLanguage();
const catalogueFolder = language && `/usr/share/locale/${language.split('_')[0]}/LC_MESSAGES`;

export const catalogue = language
  ? fetch(`locale/${language.split('_')[0]}/LC_MESSAGES/verdanto.mo`)
      .then(response => response.ok ? response.arrayBuffer() : null)
      .then(bytes => bytes && new Uint8Array(bytes), () => null)
  : Promise.resolve(null);

export function giveCatalogue(module, bytes) {
  module.ENV.LANG = bytes ? `${language}.UTF-8` : 'C.UTF-8';
  if (!bytes) return;
  module.FS.mkdirTree(catalogueFolder);
  module.FS.writeFile(`${catalogueFolder}/verdanto.mo`, bytes);
}
