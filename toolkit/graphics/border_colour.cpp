// The border (overscan) colour, set either through the video BIOS or straight through the
// EGA/VGA attribute controller's ports.
#include "toolkit/graphics/border_colour.h"

#include "platform/dos/dos.h"

namespace {

// Overscan register values per border colour index.
// KEPT QUIRK: index 8 (dark grey) writes 7, not 56, and 9..15 write 9 x (index - 8) rather
// than the EGA's bright colour values; the border shows the colours the original showed.
constexpr int16_t border_colour_table[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 9, 18, 27, 36, 45, 54, 63};

constexpr int VIDEO_BIOS = 0x10;
constexpr int INPUT_STATUS_1 = 0x3DA;  // reading it resets the attribute flip-flop to index
constexpr int ATTRIBUTE_CONTROLLER = 0x3C0;
constexpr unsigned char OVERSCAN_REGISTER = 0x11;  // palette-address-source bit (20h) clear

}  // namespace

void set_border_colour_bios(int16_t colour) {
    dos::REGS in{};
    dos::REGS out{};
    in.h.ah = 0x0B;  // set colour palette
    in.h.bh = 0;     // background and border colour
    in.h.bl = static_cast<uint8_t>(colour);
    dos::int86(VIDEO_BIOS, &in, &out);
}

void set_border_colour_ports(int16_t colour) {
    // The table has sixteen entries; an index outside it would read past the table, so it
    // programs nothing.
    if (colour < 0 || colour > 15) return;
    (void)dos::inportb(INPUT_STATUS_1);
    dos::outportb(ATTRIBUTE_CONTROLLER, OVERSCAN_REGISTER);
    dos::outportb(ATTRIBUTE_CONTROLLER, static_cast<unsigned char>(border_colour_table[colour]));
}
