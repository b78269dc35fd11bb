/*
 * Names a folder after the process id and a running count, then clears and creates it.
 */
#include "tests/support/scratch_folder.h"

#include <unistd.h>

namespace test_support {

std::filesystem::path fresh_folder(const std::string &name) {
    static int made = 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (name + "-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    // An earlier process with the same id may have left this folder behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace test_support
