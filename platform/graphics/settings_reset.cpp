// The start values of every setting, restored by initgraph and setgraphmode.
#include <cstring>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {

// Puts the drawing state back to its start values, leaving the pixels and s.error alone. The
// viewport comes from s.info, so the mode's size must be set first: a width of 640 gives vp_right
// 639.
void core::reset_settings() {
    device_state &s = state();
    s.vp_left = s.vp_top = 0;
    s.vp_right = s.info.width - 1;
    s.vp_bottom = s.info.height - 1;
    s.vp_clip = true;
    s.bk_colour = 0;
    std::memcpy(s.palette, default_palette, sizeof s.palette);
    s.colour = getmaxcolor();
    s.line_style = SOLID_LINE;
    s.line_upattern = 0xFFFF;
    s.line_thickness = NORM_WIDTH;
    // Must agree with line_style, since the line routines draw from these bits.
    s.line_bits = 0xFFFF;
    s.write_mode = COPY_PUT;
    s.fill_pattern = SOLID_FILL;
    s.fill_colour = getmaxcolor();
    std::memset(s.user_pattern, 0xFF, sizeof s.user_pattern);
    s.cp_x = s.cp_y = 0;
    s.arc_x = s.arc_y = s.arc_xstart = s.arc_ystart = s.arc_xend = s.arc_yend = 0;
    detail::reset_text_settings();
}

}  // namespace gfx
