// The classic drivers with their modes, resolutions and colour counts, and the adapter that
// detection finds (named by the environment, since there is no video hardware to probe).
#include "platform/graphics/adapters.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/graphics.h"

namespace gfx::core {
namespace {

constexpr int max_modes = 6;
constexpr mode_info none{0, 0, 0, -1};

struct driver_info {
    const char *name;  // as VERDANTO_ADAPTER spells it
    int detected;      // the mode detection reports
    mode_info modes[max_modes];
};

constexpr mode_info cga4(int p) { return {320, 200, 4, p}; }
constexpr mode_info mono(int w, int h) { return {w, h, 2, -1}; }
constexpr mode_info ega16(int w, int h) { return {w, h, 16, -1}; }

// Indexed by driver number; entry 0 is DETECT and has no modes.
const driver_info drivers[] = {
    {"", 0, {none, none, none, none, none, none}},
    {"cga", CGAHI, {cga4(0), cga4(1), cga4(2), cga4(3), mono(640, 200), none}},
    {"mcga", MCGAHI, {cga4(0), cga4(1), cga4(2), cga4(3), mono(640, 200), mono(640, 480)}},
    {"ega", EGAHI, {ega16(640, 200), ega16(640, 350), none, none, none, none}},
    {"ega64", EGA64HI, {ega16(640, 200), {640, 350, 4, -1}, none, none, none, none}},
    {"egamono", EGAMONOHI, {none, none, none, mono(640, 350), none, none}},
    {"ibm8514", IBM8514LO, {ega16(640, 480), ega16(1024, 768), none, none, none, none}},
    {"herc", HERCMONOHI, {mono(720, 348), none, none, none, none, none}},
    {"att400", ATT400HI, {cga4(0), cga4(1), cga4(2), cga4(3), mono(640, 200), mono(640, 400)}},
    {"vga", VGAHI, {ega16(640, 200), ega16(640, 350), ega16(640, 480), none, none, none}},
    {"pc3270", PC3270HI, {mono(720, 350), none, none, none, none, none}},
};
constexpr int driver_count = sizeof drivers / sizeof drivers[0];

bool same_name(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != *b) return false;
    return *a == *b;
}

}  // namespace

bool known_driver(int driver) { return driver >= 1 && driver < driver_count; }

const mode_info *find_mode(int driver, int mode) {
    if (!known_driver(driver) || mode < 0 || mode >= max_modes) return nullptr;
    const mode_info &m = drivers[driver].modes[mode];
    return m.width > 0 ? &m : nullptr;
}

int detected_mode(int driver) { return known_driver(driver) ? drivers[driver].detected : 0; }

int adapter_from_environment() {
    const char *name = std::getenv("VERDANTO_ADAPTER");
    if (name == nullptr || *name == '\0') return VGA;
    for (int d = 1; d < driver_count; ++d)
        if (same_name(name, drivers[d].name)) return d;
    return 0;
}

}  // namespace gfx::core
