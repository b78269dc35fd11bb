// Messages in the user's language through the C library's gettext (see translation.h).
#include "platform/dos/translation.h"

#include <clocale>
#include <cstring>
#include <libintl.h>
#include <locale.h>
#include <string>

#include "platform/dos/install_layout.h"

// Where the catalogues lie: relative to the installed programs' folder once installed; the
// build tree's (or, in the browser, the page's file system's) own folder otherwise.
#ifndef VERDANTO_BIN_TO_CATALOGUES
#define VERDANTO_BIN_TO_CATALOGUES ""
#endif
#ifndef VERDANTO_BUILT_CATALOGUES
#define VERDANTO_BUILT_CATALOGUES ""
#endif

namespace dos {
namespace {

constexpr char domain[] = "verdanto";

void bind_catalogue_once() {
    static bool bound = false;
    if (bound) return;
    bound = true;
    // LC_MESSAGES only: LC_NUMERIC would put decimal commas into the heights the programs print
    // and write, LC_CTYPE would change how bytes of the code page are classified. The bound
    // code set makes the translations UTF-8 whatever LC_CTYPE is.
    std::setlocale(LC_MESSAGES, "");
    std::string folder = installed_folder(VERDANTO_BIN_TO_CATALOGUES);
    if (folder.empty()) folder = VERDANTO_BUILT_CATALOGUES;
    if (!folder.empty()) bindtextdomain(domain, folder.c_str());
    bind_textdomain_codeset(domain, "UTF-8");
}

// The user's locale for the C library's own words (strerror_l); null when the environment
// names a locale that this machine does not have.
locale_t user_locale() {
    static locale_t locale = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr);
    return locale;
}

}  // namespace

const char *translated(const char *english) {
    bind_catalogue_once();
    return dgettext(domain, english);
}

const char *translated_plural(const char *singular, const char *plural, unsigned long count) {
    bind_catalogue_once();
    return dngettext(domain, singular, plural, count);
}

const char *error_text(int error_number) {
    if (locale_t locale = user_locale()) return strerror_l(error_number, locale);
    return std::strerror(error_number);
}

}  // namespace dos
