/*
 * Gives each fuzz input a fresh platform and an empty current directory inside one long-lived
 * process. Two temporary folders are made on first use and kept until exit: the scratch folder,
 * which is emptied after each input, and the harness folder, which is not. A target calls
 * start_headless first, then open_adapter if it draws, and finish_input last.
 */
#include "fuzz/support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dos/testing.h"
#include "platform/graphics/graphics.h"
#include "sim/screen.h"
#include "tests/support/headless_start.h"
#include "toolkit/graphics/logical.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {

// Kept apart from the function-local folder strings, which are destroyed before the exit handler
// runs; these outlive it.
std::string harness_folder_made, scratch_folder_made;

// At the end of the run, leaves no folder of ours behind in the temporary directory.
void remove_made_folders() {
    std::error_code ignored;
    if (!scratch_folder_made.empty()) {
        // Steps out of the scratch folder, the current directory until now, before deleting it.
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(scratch_folder_made, ignored);
    }
    if (!harness_folder_made.empty()) fs::remove_all(harness_folder_made, ignored);
}

// mkdtemp replaces the trailing XXXXXX in place, so pattern ends up holding the real path. The
// static registers the exit handler once, though two folders are made.
std::string made_folder(const char *pattern_name, std::string &made) {
    std::string pattern = (fs::temp_directory_path() / pattern_name).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    static const bool removal_registered = std::atexit(remove_made_folders) == 0;
    (void)removal_registered;
    made = pattern;
    return pattern;
}

// Holds the key script; never the current directory.
const std::string &harness_folder() {
    static const std::string folder =
        made_folder("verdanto-fuzz-harness-XXXXXX", harness_folder_made);
    return folder;
}

}  // namespace

const std::string &scratch_folder() {
    static const std::string folder = [] {
        std::string made = made_folder("verdanto-fuzz-scratch-XXXXXX", scratch_folder_made);
        fs::current_path(made);
        // Pictures and data files are found in the current directory, or through PATH.
        setenv("PATH", "/usr/bin:/bin", 1);
        return made;
    }();
    return folder;
}

std::string harness_path(const std::string &name) { return harness_folder() + "/" + name; }

// Resets the platform before deleting its files. Only the entries go; the folder stays, being the
// current directory for the next input.
void finish_input() {
    dos::platform_reset_for_tests();
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(scratch_folder(), ignored))
        fs::remove_all(entry.path(), ignored);
}

void write_file(const std::string &name, const uint8_t *data, std::size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

void write_file(const std::string &name, const std::string &bytes) {
    write_file(name, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

void start_headless(dos::program_kind kind, const std::string &keys) {
    // Called for its side effect: relative file names land in the scratch folder only once this
    // has run.
    scratch_folder();
    test_support::start_headless(kind, keys, harness_path("keys.txt"));
}

const char *adapter_name(int index) {
    static const char *const names[adapter_count] = {
        "vga", "cga", "mcga", "ega", "ega64", "egamono", "ibm8514", "herc", "att400", "pc3270"};
    // The second modulo handles negative indexes, as % keeps the sign: -1 becomes 9, "pc3270".
    return names[((index % adapter_count) + adapter_count) % adapter_count];
}

void open_adapter(int index, uint8_t settings) {
    gfx::closegraph();
    setenv("VERDANTO_ADAPTER", adapter_name(index), 1);
    // Settings 7 gives class 1 and mode 2; the pairs repeat every 12 values.
    open_simulation_screen(static_cast<int16_t>(settings % 3),
                           static_cast<int16_t>((settings / 3) % 4));
}

std::string sample_picture(unsigned variant) {
    // The explicit length is needed because the header contains NUL bytes.
    std::string bytes("\x42\x00\x22\x00", 4);  // 66 x 34
    // Appends colour, then length, each low byte first: run(14, 3) adds 0E 00 03 00.
    auto run = [&bytes](unsigned colour, unsigned length) {
        bytes += static_cast<char>(colour & 0xFF);
        bytes += static_cast<char>(colour >> 8);
        bytes += static_cast<char>(length & 0xFF);
        bytes += static_cast<char>(length >> 8);
    };
    switch (variant % 4) {
    case 0:  // stripes that cross rows, 2244 pixels in all
        // 44 runs of 51 make 2244, which is 66 x 34; the second run already wraps into the next
        // row.
        for (unsigned k = 0; k < 2244 / 51; ++k) run(k % 16, 51);
        break;
    case 1:  // a few runs, then the file ends
        run(2, 70);
        run(14, 3);
        break;
    case 2:  // header only
        break;
    default:  // one run far longer than the picture
        run(5, 0xFFFF);
        break;
    }
    return bytes;
}

}  // namespace fuzz
