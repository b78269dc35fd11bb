// The messages that our extras add to the programs (a class folder that cannot be used, a trial
// that could not be saved, the report's command line), in the user's language. The programs' own
// texts, the ones the pupils and teachers have always seen, never pass through here.
//
// A message is written in English where it is used; the catalogue po/pt.po holds its
// Portuguese form. Which one is shown follows the locale's messages setting as every Debian
// program does (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). A message with no translation, or a locale
// whose language has no catalogue, stays English. Only the messages follow the locale: numbers
// and character classes stay as the programs have always had them.
//
// Plain C++ over the C library's gettext, with no other header of the run-time, so that the
// report program (also built for the browser) shares the one catalogue.
#pragma once

namespace dos {

// The message in the user's language; the result lives as long as the program.
// A message that is a printf format keeps the English one's conversions (the catalogue is
// checked for it), and the compiler checks the arguments against the English format.
const char *translated(const char *english) __attribute__((format_arg(1)));
// The form of the message for count things ("1 trial is waiting", "3 trials are waiting").
const char *translated_plural(const char *singular, const char *plural, unsigned long count)
    __attribute__((format_arg(1), format_arg(2)));
// What the C library says of an error number (strerror), in the same language.
const char *error_text(int error_number);

}  // namespace dos
