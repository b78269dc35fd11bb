#include "toolkit/pages/data_file_check.h"

#include "platform/dos/dos.h"

namespace {

// Pointers to the caller's texts; null until set_fatal_messages stores them.
const char *fatal_first = nullptr;
const char *fatal_second = nullptr;

[[noreturn]] void fail_data_file(const char *name) {
    if (fatal_first == nullptr) dos::exit(1);  // no texts stored: nothing to say
    dos::fatal(1, "\n%s%s\n%s\n\n", fatal_first, name, fatal_second != nullptr ? fatal_second : "");
}

// The checksum of an open file, read in pieces so that no file size needs a block of its size.
int32_t checksum_of_open_file(int handle) {
    unsigned char piece[4096];
    std::size_t done = 0;
    int32_t sum = 0;
    for (;;) {
        int got = dos::read(handle, piece, sizeof piece);
        if (got <= 0) break;
        sum = static_cast<int32_t>(
            static_cast<uint32_t>(sum) +
            static_cast<uint32_t>(data_file_checksum(piece, static_cast<std::size_t>(got), done)));
        done += static_cast<std::size_t>(got);
    }
    return sum;
}

}  // namespace

int32_t data_file_checksum(const unsigned char *bytes, std::size_t count, std::size_t start_index) {
    // Accumulated unsigned so that even a file far beyond the design's 32767 bytes wraps
    // instead of overflowing.
    uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<uint32_t>(bytes[i] ^ ((start_index + i) & 0xFF));
    return static_cast<int32_t>(sum);
}

const char *set_fatal_messages(int16_t code, const char *first, const char *second) {
    switch (code) {
    case 0:
        fatal_first = first;
        fatal_second = second;
        return nullptr;
    case 1: return fatal_first;
    case 2: return fatal_second;
    default: return nullptr;
    }
}

void check_data_file(const char *name, int16_t low_half, int16_t high_half) {
    // An empty name (a picture command without its file) names no file, whatever the search
    // path would make of it.
    const char *path = (name != nullptr && name[0] != '\0') ? dos::searchpath(name) : nullptr;
    int handle = path != nullptr ? dos::open(path, dos::open_read_only | dos::open_binary) : -1;
    if (handle < 0) fail_data_file(name != nullptr ? name : "");

    if (low_half == -1 && high_half == -1) {
        dos::close(handle);
        return;
    }
    int32_t sum = checksum_of_open_file(handle);
    dos::close(handle);
    auto low = static_cast<int16_t>(static_cast<uint32_t>(sum) & 0xFFFF);
    auto high = static_cast<int16_t>((static_cast<uint32_t>(sum) >> 16) & 0xFFFF);
    if (low != low_half || high != high_half) fail_data_file(name);
}
