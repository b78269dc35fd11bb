// Picture drawing over arbitrary picture bytes, on every adapter. An input is: one settings
// byte (bits 0-3 the adapter, bits 4-7 the resolution class and CGA mode), the logical x and y
// of the picture's corner as two little-endian 16-bit values, then the picture file's bytes.
#include <cstdint>
#include <cstring>

#include "fuzz/support.h"
#include "toolkit/pages/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t settings = data[0];
    const auto x = static_cast<int16_t>(data[1] | (data[2] << 8));
    const auto y = static_cast<int16_t>(data[3] | (data[4] << 8));
    fuzz::start_headless(dos::program_kind::graphics, "");
    fuzz::open_adapter(settings & 0x0F, static_cast<uint8_t>(settings >> 4));
    fuzz::write_file("FUZZ.IMG", data + 5, size - 5);
    draw_picture("FUZZ.IMG", x, y);
    fuzz::finish_input();
    return 0;
}
