// The rate of requests per client address (see client_limits.h).
#include "server/client_limits.h"

#include <chrono>
#include <mutex>
#include <unordered_map>

namespace {

// A page loads a dozen files and its program a few more; a class sends a trial every few
// seconds a pupil. A burst of 200 and 50 a second more is far above any of that.
constexpr double bucket_size = 200;
constexpr double refill_per_second = 50;
constexpr std::size_t most_addresses = 65536;

struct bucket {
    double left = bucket_size;
    double at = 0;  // seconds, when left was counted
};

std::mutex table_turn;
std::unordered_map<std::string, bucket> buckets;

double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void refill(bucket &b, double now) {
    b.left = std::min(bucket_size, b.left + (now - b.at) * refill_per_second);
    b.at = now;
}

void forget_rested(double now) {
    for (auto it = buckets.begin(); it != buckets.end();) {
        refill(it->second, now);
        it = it->second.left >= bucket_size ? buckets.erase(it) : std::next(it);
    }
}

}  // namespace

bool request_allowed(const std::string &client) {
    const std::lock_guard<std::mutex> held(table_turn);
    const double now = now_seconds();
    auto found = buckets.find(client);
    if (found == buckets.end()) {
        if (buckets.size() >= most_addresses) forget_rested(now);
        // Still full: every address is busy now; a new one waits until some rest.
        if (buckets.size() >= most_addresses) return false;
        found = buckets.emplace(client, bucket{bucket_size, now}).first;
    }
    bucket &b = found->second;
    refill(b, now);
    if (b.left < 1) return false;
    b.left -= 1;
    return true;
}
