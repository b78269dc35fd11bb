// The page markup interpreter over arbitrary page text, drawn into the framebuffer of one of
// the adapters. Byte 0 of an input holds the settings: bits 0-3 the adapter, bit 4 the way in
// (0: render_page straight on the text, 1: the page file checked by its checksum, loaded and
// shown page by page), bits 5-7 the resolution class and CGA mode. The rest is the page text.
//
// A "#PICTURE" whose file is missing ends the program by design, so before drawing, every
// picture line is made to name a picture that exists: the name (as the interpreter will read
// it) gets its characters that cannot be a plain file name in the current folder replaced by
// "_", and a picture of that name is written to the scratch folder. A "#PICTURE" line without
// a name is turned into an unknown command.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "platform/graphics/graphics.h"
#include "toolkit/pages/data_file_check.h"
#include "toolkit/pages/page_file.h"
#include "toolkit/pages/page_lines.h"
#include "toolkit/pages/page_markup.h"
#include "toolkit/pages/picture.h"

namespace {

bool plain_name_character(char c, bool first) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    return c == '_' || c == '-' || (c == '.' && !first);
}

// Rewrites the picture line that starts at line (in place, same length) and writes its picture.
void make_picture_exist(char *line) {
    char copy[page_line_max + 1];
    copy_page_line(line, copy);
    char *rest = copy;
    char *keyword = next_page_word(&rest);
    if (keyword == nullptr || std::strcmp(keyword, "#PICTURE") != 0) return;
    char *name = next_page_word(&rest);
    if (name == nullptr) {
        line[keyword - copy + 7] = '_';  // "#PICTUR_": an unknown command
        return;
    }
    const std::size_t offset = static_cast<std::size_t>(name - copy);
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < length; ++i) {
        if (!plain_name_character(name[i], i == 0)) name[i] = line[offset + i] = '_';
    }
    std::string file(name, std::min(length, picture_name_max));
    fuzz::write_file(file, fuzz::sample_picture(static_cast<unsigned>(length)));
}

void make_pictures_exist(char *text) {
    for (char *line = text; line != nullptr && *line != '\0';) {
        if (*line == '#') make_picture_exist(line);
        char *lf = std::strchr(line, '\n');
        line = lf != nullptr ? lf + 1 : nullptr;
    }
}

void render_directly(const uint8_t *data, std::size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    make_pictures_exist(text.data());
    const char *end = text.data() + std::strlen(text.data());
    for (const char *page = text.data(); page != nullptr;) {
        gfx::cleardevice();
        const char *next = render_page(page);
        // Each page moves on through the text, or the sequence ends.
        if (next != nullptr && (next <= page || next >= end)) __builtin_trap();
        page = next;
    }
}

// The check of a data file by its checksum passes on the file that the checksum was taken of;
// three copies of the text make the file long enough to be read in several pieces.
void check_own_checksum(const uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string copies = text + text + text;
    const std::string name = fuzz::harness_path("SUMMED.DAT");
    fuzz::write_file(name, copies);
    const auto sum = static_cast<uint32_t>(
        data_file_checksum(reinterpret_cast<const unsigned char *>(copies.data()), copies.size()));
    const auto low = static_cast<int16_t>(sum & 0xFFFF);
    const auto high = static_cast<int16_t>(sum >> 16);
    if (low != -1 || high != -1)
        check_data_file(name.c_str(), low, high);  // a failure ends the run: reported as a crash
}

void render_loaded(const uint8_t *data, std::size_t size) {
    check_own_checksum(data, size);
    const std::string name = fuzz::harness_path("PAGES.CRD");
    fuzz::write_file(name, data, size);
    if (show_page_file(name.c_str(), page_load) != 1) return;
    // The loaded block is the loader's own heap text; the harness edits it in place.
    make_pictures_exist(const_cast<char *>(page_file_text()));
    do gfx::cleardevice();
    while (show_page_file(name.c_str(), page_show) == 1);
    show_page_file(name.c_str(), page_release);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t settings = data[0];
    fuzz::start_headless(dos::program_kind::graphics, "");
    fuzz::open_adapter(settings & 0x0F, static_cast<uint8_t>(settings >> 5));
    if (settings & 0x10)
        render_loaded(data + 1, size - 1);
    else
        render_directly(data + 1, size - 1);
    fuzz::finish_input();
    return 0;
}
