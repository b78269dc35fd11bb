// Where the report's texts go: the native program writes each piece to its output file, the
// browser and the tests append it to a string.
#pragma once

#include <functional>
#include <string>
#include <string_view>

using text_sink = std::function<void(std::string_view)>;

// Collects pieces into one block before handing it on, so that a sink that writes to a file
// is called for large blocks, not for every cell.
class buffered_sink {
public:
    explicit buffered_sink(const text_sink &sink) : sink_(sink) {}
    ~buffered_sink() { flush(); }
    buffered_sink &operator<<(std::string_view piece) {
        pending_ += piece;
        if (pending_.size() >= block_size) flush();
        return *this;
    }
    buffered_sink &operator<<(char c) { return *this << std::string_view(&c, 1); }
    void flush() {
        if (!pending_.empty()) sink_(pending_);
        pending_.clear();
    }

private:
    static constexpr std::size_t block_size = 1 << 16;
    const text_sink &sink_;
    std::string pending_;
};

// The whole text that write (a function taking a sink) writes, as one string.
template <class Write>
std::string collected(const Write &write) {
    std::string text;
    write(text_sink([&](std::string_view piece) { text += piece; }));
    return text;
}
