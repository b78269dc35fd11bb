// The plant: stem and leaves, flower head and wilting, paced by the tick clock.
#include "sim/plant.h"

#include <initializer_list>

#include "platform/dos/dos.h"
#include "sim/growth_formula.h"
#include "sim/keyboard.h"
#include "sim/screen.h"
#include "toolkit/graphics/logical.h"

namespace {

constexpr int16_t stem_left = 70;
constexpr int16_t stem_right = 72;
// Middle of the three stem columns 70 to 72; the flower head is centred on it.
constexpr int16_t stem_centre = 71;

// leaf_table has indices 0 to 10 for step and row, so a longer segment would read past it.
constexpr int16_t rows_per_segment = 10;     // the stem grows in segments of leaves
constexpr double seconds_per_row = 0.05;     // at least one tick per row
constexpr int16_t head_below_stem_top = 15;  // rows from the stem's top row to the head's centre
constexpr int16_t head_radius = 7;

constexpr int colour_flower = colour_text;
constexpr int colour_ground = colour_background;

}  // namespace

void cell_bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // A cell ends at the device pixel its own coordinate maps to and starts one pixel after the
    // end of the cell before it. Hence the corner is mapped from x1 - 1, y1 - 1 and moved by one
    // pixel only after the mapping.
    point corners[2] = {{static_cast<int16_t>(x1 - 1), static_cast<int16_t>(y1 - 1)}, {x2, y2}};
    to_device_points(corners, 2);
    gfx::bar(corners[0].x + 1, corners[0].y + 1, corners[1].x, corners[1].y);
}

// Step i adds one stem row on top, then redraws the leaf pair over rows i down to 1 in its shape
// for that step, so the leaves unfold as the stem rises. steps may be 0, which draws nothing, and
// must not exceed rows_per_segment.
void grow_segment(int16_t offset, int16_t steps) {
    for (int16_t i = 1; i <= steps; ++i) {
        dos::clock_t t0 = dos::clock();
        int16_t row = static_cast<int16_t>(ground_row - offset - i);
        solid(colour_leaf);
        cell_bar(stem_left, row, stem_right, row);
        if (i > 1) {
            for (int16_t j = i; j >= 1; --j) {
                int16_t e = static_cast<int16_t>(ground_row - offset - j);
                const leaf_cells &w = leaf_table[i][j];
                solid(colour_leaf);
                cell_bar(static_cast<int16_t>(stem_left - w.draw_from), e,
                         static_cast<int16_t>(stem_left - w.draw_to), e);
                // The mirror image of the left leaf: from and to change places so that x still
                // runs left to right.
                cell_bar(static_cast<int16_t>(stem_right + w.draw_to), e,
                         static_cast<int16_t>(stem_right + w.draw_from), e);
                // Erasing comes after drawing, so where the two ranges overlap the background
                // wins.
                solid(colour_ground);
                cell_bar(static_cast<int16_t>(stem_left - w.erase_from), e,
                         static_cast<int16_t>(stem_left - w.erase_to), e);
                cell_bar(static_cast<int16_t>(stem_right + w.erase_to), e,
                         static_cast<int16_t>(stem_right + w.erase_from), e);
            }
        }
        pause_from(t0, seconds_per_row);
    }
}

void grow_stem(double height) {
    // Rounded to the nearest row: 1.3 metres gives 26 rows, grown as two full segments and a last
    // one of 6.
    int16_t rows = static_cast<int16_t>(height * rows_per_metre + 0.5);
    solid(colour_leaf);
    // The foot of the stem lies on the ground row itself, below the first segment;
    // draw_wilted_plant starts its flood fill there.
    cell_bar(stem_left, ground_row, stem_right, ground_row);
    int16_t offset = 0;
    while (rows - rows_per_segment >= offset) {
        grow_segment(offset, rows_per_segment);
        offset = static_cast<int16_t>(offset + rows_per_segment);
    }
    grow_segment(offset, static_cast<int16_t>(rows % rows_per_segment));
}

void draw_flower_head(double height) {
    const int16_t rows = static_cast<int16_t>(height * rows_per_metre + 0.5);
    const int16_t cy = static_cast<int16_t>(ground_row + head_below_stem_top - rows);
    gfx::setfillstyle(gfx::INTERLEAVE_FILL, colour_flower);
    lg_set_colour(colour_flower);
    lg_ellipse(stem_centre, cy, 0, 360, head_radius, head_radius);
    // The fill stops at the outline's colour, so it must come before the petals, which have that
    // colour too.
    lg_floodfill(stem_centre, cy, colour_flower);

    solid(colour_flower);
    // 3 and 16 share no factor, so the 16 values of s reach each petal once, in the order 0, 3, 6
    // up to 15, then 2, 5 and so on.
    for (int s = 0; s <= 45; s += 3) {
        const int16_t(*petal)[2] = petal_table[s % 16];
        point corners[5];
        for (int k = 0; k < 5; ++k)
            corners[k] = {static_cast<int16_t>(stem_centre + petal[k][0]),
                          static_cast<int16_t>(cy + petal[k][1])};
        lg_fillpoly(5, corners);
    }
}

struct cell_rect {
    int16_t x1, y1, x2, y2;
};

namespace {

// Erases one area of cells and draws the given bars in the wilted plant's colour.
void replace_cells(cell_rect erase, std::initializer_list<cell_rect> bars) {
    solid(colour_ground);
    cell_bar(erase.x1, erase.y1, erase.x2, erase.y2);
    solid(colour_flower);
    for (const cell_rect &b : bars) cell_bar(b.x1, b.y1, b.x2, b.y2);
}

}  // namespace

// Expects the one-metre plant of grow_stem(1.0) on the screen. Five pauses of half a second
// separate the stages, and the last one leaves the ground empty.
void draw_wilted_plant() {
    constexpr double phase = 0.5;
    dos::clock_t t0 = dos::clock();
    pause_from(t0, phase);

    t0 = dos::clock();
    solid(colour_flower);
    // Recolours stem and leaves in one go: the fill spreads from the stem's foot through whatever
    // is connected to it until it meets the background.
    lg_floodfill(stem_left, ground_row, colour_ground);
    pause_from(t0, phase);

    t0 = dos::clock();
    solid(colour_ground);
    // Rows 150 to 170 are the full height of the one-metre stem.
    cell_bar(55, 150, 87, 170);
    solid(colour_flower);
    for (const wilted_bar &w : wilted_shape)
        cell_bar(static_cast<int16_t>(stem_left + w.a), static_cast<int16_t>(ground_row - w.b),
                 static_cast<int16_t>(stem_left + w.c), static_cast<int16_t>(ground_row - w.d));
    pause_from(t0, phase);

    t0 = dos::clock();
    replace_cells({55, 155, 92, 170},
                  {{73, 168, 78, 168}, {83, 168, 88, 168}, {71, 169, 89, 169}, {70, 170, 89, 170}});
    pause_from(t0, phase);  // the plant lies on the ground

    t0 = dos::clock();
    replace_cells({70, 167, 92, 170}, {{75, 169, 77, 169}, {85, 169, 87, 169}, {70, 170, 89, 170}});
    pause_from(t0, phase);

    solid(colour_ground);
    cell_bar(70, 167, 92, 170);
}

void draw_plant(double height) {
    if (height < wilting_below) {
        grow_stem(1.0);
        draw_wilted_plant();
    } else if (!shows_flower_head(height)) {
        grow_stem(height);
    } else {
        // 1.1 metres are 22 rows, so the stem ends at row 192 - rows, 7 below the head's centre at
        // 185 - rows: it just meets the rim of the head.
        grow_stem(height - 1.1);
        draw_flower_head(height);
    }
}
