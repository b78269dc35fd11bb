// Messages in the user's language in the browser build (see translation.h). The C library of
// that build reads outside a compiled catalogue, so the page's build looks messages up in the
// catalogue itself: the page puts the compiled catalogues into its file system, as a Debian
// machine has them in its locale folder, and sets LANG to the browser's language.
//
// A compiled catalogue is a table of the English messages and a table of their translations,
// each entry a length and an offset into the file. A plural message's English key is its
// singular form, a NUL and its plural form; its translation the forms in order. Every language
// with a catalogue here tells one thing from many as English does (the form for 1, the form for
// any other count).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/translation.h"

#ifndef VERDANTO_BUILT_CATALOGUES
#define VERDANTO_BUILT_CATALOGUES ""
#endif

namespace dos {
namespace {

constexpr std::uint32_t catalogue_magic = 0x950412de;

struct catalogue {
    std::string bytes;  // the whole compiled file; empty when there is none
    std::uint32_t count = 0, originals = 0, translations = 0;
};

std::uint32_t word_at(const std::string &bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) return 0;
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

// The text of entry index of the table at table_offset; empty when it lies outside the file.
std::string_view entry(const catalogue &c, std::uint32_t table_offset, std::uint32_t index) {
    const std::size_t at = table_offset + static_cast<std::size_t>(index) * 8;
    const std::uint32_t length = word_at(c.bytes, at), offset = word_at(c.bytes, at + 4);
    if (offset > c.bytes.size() || length > c.bytes.size() - offset) return {};
    return std::string_view(c.bytes).substr(offset, length);
}

std::string file_bytes(const std::string &path) {
    std::string bytes;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
            bytes.append(block, n);
        std::fclose(f);
    }
    return bytes;
}

// The language the environment asks for, as gettext reads it: "pt_PT" from "pt_PT.UTF-8@euro";
// empty for the C locale.
std::string asked_language() {
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (!value || !*value) continue;
        std::string language(value, std::strcspn(value, ":.@"));
        return language == "C" || language == "POSIX" ? std::string() : language;
    }
    return {};
}

const catalogue &loaded_catalogue() {
    static const catalogue loaded = [] {
        catalogue c;
        std::string language = asked_language();
        while (!language.empty() && c.bytes.empty()) {
            c.bytes = file_bytes(std::string(VERDANTO_BUILT_CATALOGUES) + "/" + language +
                                 "/LC_MESSAGES/verdanto.mo");
            const std::size_t territory = language.find('_');
            language =
                territory == std::string::npos ? std::string() : language.substr(0, territory);
        }
        if (word_at(c.bytes, 0) != catalogue_magic) return catalogue{};
        c.count = word_at(c.bytes, 8);
        c.originals = word_at(c.bytes, 12);
        c.translations = word_at(c.bytes, 16);
        return c;
    }();
    return loaded;
}

// The translation's form (0 for one thing, 1 for many), or null when the catalogue has none.
const char *looked_up(const char *english, int form) {
    const catalogue &c = loaded_catalogue();
    for (std::uint32_t i = 0; i < c.count; ++i) {
        const std::string_view key = entry(c, c.originals, i);
        if (key.substr(0, key.find('\0')) != english) continue;
        const std::string_view forms = entry(c, c.translations, i);
        std::size_t start = 0;
        for (int f = 0; f < form; ++f) {
            const std::size_t end = forms.find('\0', start);
            if (end == std::string_view::npos) return nullptr;
            start = end + 1;
        }
        if (start >= forms.size()) return nullptr;
        // Each form ends with a NUL in the file: the catalogue's own terminator after the last.
        return forms.data() + start;
    }
    return nullptr;
}

}  // namespace

const char *translated(const char *english) {
    const char *found = looked_up(english, 0);
    return found ? found : english;
}

const char *translated_plural(const char *singular, const char *plural, unsigned long count) {
    const char *found = looked_up(singular, count == 1 ? 0 : 1);
    return found ? found : count == 1 ? singular : plural;
}

const char *error_text(int error_number) { return std::strerror(error_number); }

}  // namespace dos
