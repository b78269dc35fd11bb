// The plant in the column between the metre scale and the boxes: a stem that grows row by row
// with a leaf pair unfolding every ten rows, a flower head for tall plants and the wilting
// sequence for plants that did not grow. Logical space 319 x 199; the ground is row 170 and a
// metre is 20 rows.
#pragma once

#include <cstdint>

// Shows the plant growing to height metres; returns when the animation is complete.
void draw_plant(double height);

// Fills, in the current fill style, exactly the device pixels of the logical cells x1..x2 by
// y1..y2, so that bars of neighbouring cells neither overlap nor leave gaps.
void cell_bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

void grow_stem(double height);
void grow_segment(int16_t offset, int16_t steps);  // offset: stem rows already grown below
void draw_flower_head(double height);
void draw_wilted_plant();

// The shape tables.
struct leaf_cells {
    int16_t draw_from, draw_to;    // offsets from the stem edge drawn in colour 1
    int16_t erase_from, erase_to;  // offsets erased to colour 0
};
struct wilted_bar {
    int16_t a, b, c, d;  // cells x 70 + a .. 70 + c, rows 170 - b .. 170 - d
};
extern const leaf_cells leaf_table[11][11];  // [step][row of the segment]
extern const int16_t petal_table[16][5][2];  // [petal][point]: x, y from the head's centre
extern const wilted_bar wilted_shape[31];
