// The integrity test of the program's data files: a file is found through the search path,
// optionally compared with the checksum recorded when it was built, and on any failure the
// program leaves graphics mode, prints a two-line message naming the file and ends with
// status 1. The two texts of that message are the caller's, stored once.
#pragma once

#include <cstddef>
#include <cstdint>

// The data-file checksum: the sum over the bytes b[i] of (b[i] XOR (i mod 256)), as a 32-bit
// value. start_index is the position of bytes[0] in the file, so a file can be summed in
// pieces: sum(whole) = sum(first part, 0) + sum(rest, length of first part).
int32_t data_file_checksum(const unsigned char *bytes, std::size_t count,
                           std::size_t start_index = 0);

// Code 0 stores the two texts (they are not copied and must outlive every check) and returns
// null; code 1 returns the first text, code 2 the second; any other code returns null.
const char *set_fatal_messages(int16_t code, const char *first, const char *second);

// Returns only when the file is found, opens, and (unless both halves are -1, which ask for
// the existence test alone) its checksum has the expected high and low 16-bit halves.
// Otherwise: graphics closed, the console cleared, the stored message printed with the name
// exactly as given here, and the program ends with status 1.
void check_data_file(const char *name, int16_t low_half, int16_t high_half);
