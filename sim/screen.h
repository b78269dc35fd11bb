// The simulation's screen: the graphics device opened with the simulation's colours and its
// 319 x 199 logical space, and the solid fill its drawings set before each bar.
#pragma once

#include <cstdint>

#include "toolkit/graphics/logical.h"

// Entries 0..3 are the program's colours; 4..15 hold 4..15, the values that the EGA path
// maps to the standard colours.
// KEPT QUIRK: on VGA the sixteen entries go to the hardware unmapped, so entries 6 and 8..15
// show the colours that those raw values give there, not the standard brown and bright ones.
inline constexpr palette_record start_palette = {
    0, {1, 10, 12, 14, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

inline constexpr int16_t logical_max_x = 319;
inline constexpr int16_t logical_max_y = 199;

// The program's colours: entries 0..3 of the start palette.
inline constexpr int colour_background = 0;  // the screen, and what is erased
inline constexpr int colour_leaf = 1;        // the stem and the leaves
inline constexpr int colour_frame = 2;       // the boxes' frames
inline constexpr int colour_text = 3;        // texts, the scale, the flower

// The metre scale that the plant grows against: 0 m on the ground row, then a row for each
// twentieth of a metre upwards.
inline constexpr int16_t ground_row = 170;
inline constexpr int16_t rows_per_metre = 20;

// Opens the device in the given resolution class (the program asks for 2, the highest) with
// a fresh copy of the start colours and border colour 1, then sets the logical space.
void open_simulation_screen(int16_t resolution_class = 2, int16_t cga_mode = 0);

// The solid fill in a colour, for the bars that follow.
void solid(int colour);
