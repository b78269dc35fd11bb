// The colours (palette entries) that the menus and their field editors draw in.
#pragma once

inline constexpr int menu_colour_background = 0;  // erasing, and the hidden cursor
inline constexpr int menu_colour_value = 1;       // choices' values, typed entries, the cursor
inline constexpr int menu_colour_frame = 2;       // the title, the border, the highlight
inline constexpr int menu_colour_label = 3;       // labels and the quit question
