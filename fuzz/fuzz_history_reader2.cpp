// The same history reader built with the second edition's record of 76 bytes.
#include "fuzz/fuzz_history_reader.cpp"
