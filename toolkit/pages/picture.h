// Pictures of 66 x 34 pixels stored as runs of one colour, row by row from the top and left
// to right in a row; a run may go on into the following rows. The file, little-endian:
//   offset 0       two 16-bit values, the width and height (66, 34); the drawing ignores them
//   offset 4 + 4k  16-bit colour of run k (a colour index)
//   offset 6 + 4k  16-bit unsigned length of run k, in picture pixels
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int16_t picture_width = 66;
inline constexpr int16_t picture_height = 34;
inline constexpr int32_t picture_pixels = picture_width * picture_height;  // 2244
inline constexpr std::size_t picture_header_bytes = 4;
inline constexpr std::size_t picture_run_bytes = 4;
inline constexpr std::size_t picture_max_bytes =
    picture_header_bytes + picture_pixels * picture_run_bytes;  // 8980
inline constexpr std::size_t picture_name_max = 29;             // longer names are cut

// Where a picture lands on the device: each picture pixel is scale_x by scale_y device pixels.
struct picture_placement {
    int left, top;  // device pixel of the top-left corner
    int scale_x, scale_y;
};

// The placement of a picture whose top-left corner is the logical point (x, y): integer scales
// of the device to 320 x 200, with the picture centred in the height that 34 logical rows take.
picture_placement place_picture_at(int16_t x, int16_t y);

// Draws the picture file found through the search path with its top-left corner at the
// logical point (x, y). A missing file draws nothing; a short file draws the runs it has;
// runs beyond the picture's last pixel are not drawn.
void draw_picture(const char *name, int16_t x, int16_t y);
