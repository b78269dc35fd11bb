// The start of both simulation programs, right after the graphics screen opens: the page file
// is checked against the checksum recorded when the program was built, then its introduction
// pages are shown.
#pragma once

// The page file of the introduction, found through the search path.
inline constexpr const char *intro_page_file = "VERDANTO.CRD";

// Stores the fatal-message texts, checks the page file (a missing or damaged one ends the
// program with status 1 and the message naming it) and shows the introduction pages.
void run_start_check_and_intro();

// Shows the first page inside two rounded frames; Enter there skips the rest, the space bar
// pages through all of them, one key a page. The page text is released before returning.
void show_intro_pages(const char *name);
