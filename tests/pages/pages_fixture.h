// Shared helpers of the page tests: a scratch folder as the current directory, the shipped
// data, the headless backend and reading the screen back. Opening an adapter and finding
// pixels come from the logical layer's test fixture.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/testing.h"
#include "platform/graphics/graphics.h"
#include "tests/support/headless_start.h"
#include "tests/support/scratch_folder.h"
#include "tests/toolkit_graphics/device_fixture.h"
#include "toolkit/graphics/logical.h"

namespace pages_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline fs::path source_dir() {
    const char *dir = std::getenv("VERDANTO_SOURCE_DIR");
    return dir != nullptr ? fs::path(dir) : fs::current_path();
}

inline fs::path binary_dir() {
    const char *dir = std::getenv("VERDANTO_BINARY_DIR");
    return dir != nullptr ? fs::path(dir) : fs::temp_directory_path();
}

inline fs::path shipped(const char *name) { return source_dir() / "data" / name; }

// Where tests leave pictures of the screen for people to look at.
inline fs::path snapshot_dir() {
    fs::path dir = binary_dir() / "tests" / "pages" / "snapshots";
    fs::create_directories(dir);
    return dir;
}

// A fresh folder that is the current directory while the object lives; PATH is kept and
// restored too, since tests point it elsewhere.
class scratch_folder {
public:
    scratch_folder() {
        previous_ = fs::current_path();
        const char *path = std::getenv("PATH");
        previous_path_ = path != nullptr ? path : "";
        dir_ = test_support::fresh_folder("pages-test");
        fs::current_path(dir_);
    }
    ~scratch_folder() {
        fs::current_path(previous_);
        setenv("PATH", previous_path_.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    scratch_folder(const scratch_folder &) = delete;
    scratch_folder &operator=(const scratch_folder &) = delete;

    const fs::path &path() const { return dir_; }
    void write(const std::string &name, const std::string &bytes) const {
        write_file(dir_ / name, bytes);
    }
    // Copies every shipped file of data/ (the page file and its pictures) into the folder.
    void copy_shipped_data() const {
        for (const auto &entry : fs::directory_iterator(source_dir() / "data"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }

private:
    fs::path dir_, previous_;
    std::string previous_path_;
};

// The headless backend, with a key script when one is given; the run-time forgets everything
// of the test before. The script lies outside the scratch folder, which the test lists.
inline void start_headless(const std::string &keys = "", const fs::path &events = {}) {
    static const fs::path script =
        fs::temp_directory_path() / ("pages-test-keys-" + std::to_string(getpid()));
    test_support::start_headless(dos::program_kind::graphics, keys, script, events);
}

// The screen as colour indices, row by row.
using screen = std::vector<uint8_t>;
inline screen grab_screen() {
    screen s;
    for (int y = 0; y <= gfx::getmaxy(); ++y)
        for (int x = 0; x <= gfx::getmaxx(); ++x)
            s.push_back(static_cast<uint8_t>(gfx::getpixel(x, y)));
    return s;
}

// True when box_of found no pixel.
inline bool is_empty(const pixel_box &b) { return b.empty(); }

}  // namespace pages_test
