// The two PC video services that set the border colour: the video BIOS (interrupt 10h, AH 0Bh)
// and the EGA/VGA attribute controller's overscan register behind ports 3DAh and 3C0h. There is
// no adapter to program; the values are recorded, and a backend may show them.
#include "platform/dos/internal.h"

namespace dos {
namespace {

constexpr int input_status_port = 0x3DA;  // reading it resets the index/data flip-flop
constexpr int attribute_port = 0x3C0;     // index, then data, then index again
constexpr int overscan_index = 0x11;

int bios_border = -1;
int overscan = -1;
bool attribute_expects_index = true;
int attribute_index = 0;
unsigned char status_toggle = 0;

}  // namespace

int int86(int interrupt, REGS *in, REGS *out) {
    if (interrupt == 0x10 && in->h.ah == 0x0B && in->h.bh == 0) bios_border = in->h.bl;
    if (out != in) *out = *in;
    return out->x.ax;
}

unsigned char inportb(int port) {
    if (port != input_status_port) return 0xFF;
    attribute_expects_index = true;
    // The retrace bits change from one read to the next, so loops that wait for a retrace end.
    status_toggle ^= 0x09;
    return status_toggle;
}

void outportb(int port, unsigned char value) {
    if (port != attribute_port) return;
    if (attribute_expects_index) {
        attribute_index = value & 0x1F;
    } else if (attribute_index == overscan_index) {
        overscan = value;
    }
    attribute_expects_index = !attribute_expects_index;
}

int overscan_register() { return overscan; }
int bios_border_colour() { return bios_border; }

namespace internal {
void reset_video_registers() {
    bios_border = overscan = -1;
    attribute_expects_index = true;
    attribute_index = 0;
}
}  // namespace internal

}  // namespace dos
