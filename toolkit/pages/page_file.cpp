#include "toolkit/pages/page_file.h"

#include <new>
#include <vector>

#include "platform/dos/dos.h"
#include "toolkit/pages/page_markup.h"

namespace {

// The loaded text (NUL-terminated), the starts of the pages reached so far, and the page
// shown next; -1 when none can be shown.
char *page_text = nullptr;
std::vector<const char *> page_starts;
int16_t current_page = -1;

void release_page_text() {
    delete[] page_text;
    page_text = nullptr;
    std::vector<const char *>().swap(page_starts);
}

int16_t load_page_file(const char *name) {
    const char *path = dos::searchpath(name);
    if (path == nullptr) return 0;
    int handle = dos::open(path, dos::open_read_only | dos::open_text);
    if (handle < 0) return 0;
    long length = dos::filelength(handle);
    // A file of page_file_max_bytes or more is outside what a page text may hold: refused
    // rather than read past the end of its buffer.
    char *text = (length > 0 && length < page_file_max_bytes) ? new (std::nothrow) char[length + 1]
                                                              : nullptr;
    if (text == nullptr) {
        dos::close(handle);
        return 0;
    }
    // In text mode the read delivers fewer bytes than the length when CR LF pairs are folded
    // or a Ctrl-Z ends the text; the text ends after the last byte delivered.
    int got = dos::read(handle, text, static_cast<unsigned>(length));
    dos::close(handle);
    if (got < 0) {
        delete[] text;
        return 0;
    }
    text[got] = '\0';

    release_page_text();
    page_text = text;
    page_starts.assign(1, page_text);
    current_page = 0;
    return 1;
}

int16_t show_next_page() {
    // After a release the index may still point at a page, but there is no text to draw.
    if (current_page < 0 || page_text == nullptr) return 0;
    const char *next = render_page(page_starts[static_cast<std::size_t>(current_page)]);
    if (next == nullptr) {
        current_page = -1;
        return 0;
    }
    ++current_page;
    page_starts.resize(static_cast<std::size_t>(current_page) + 1);
    page_starts[static_cast<std::size_t>(current_page)] = next;
    return 1;
}

}  // namespace

const char *page_file_text() { return page_text; }

int16_t show_page_file(const char *name, int16_t command) {
    switch (command) {
    case page_load: return load_page_file(name);
    case page_show: return show_next_page();
    case page_release: release_page_text(); return 1;
    default: return 0;
    }
}
