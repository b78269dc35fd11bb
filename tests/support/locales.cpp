#include "tests/support/locales.h"

#include <cstdlib>

namespace test_support {

std::string locale_settings(const std::filesystem::path &scratch, const std::string &name) {
    const std::filesystem::path folder = scratch / "locales";
    if (!std::filesystem::is_directory(folder / name)) {
        std::filesystem::create_directories(folder);
        const std::string language = name.substr(0, name.find('.'));
        const std::string charset = name.substr(name.find('.') + 1);
        const std::string command = "localedef -i " + language + " -c -f " + charset + " '" +
                                    (folder / name).string() + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0 && !std::filesystem::is_directory(folder / name))
            return {};
    }
    // LC_ALL too, so that no variable of one category left in the environment wins over LANG.
    return "LOCPATH='" + folder.string() + "' LANG=" + name + " LC_ALL=" + name + " LANGUAGE=";
}

}  // namespace test_support
