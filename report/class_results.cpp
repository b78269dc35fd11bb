// Gathering the trials by pupil.
#include "report/class_results.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// A number of up to three digits; no number sorts after every number.
int sort_number(std::string_view number) {
    if (number.empty()) return 1000;
    int value = 0;
    for (char c : number)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

}  // namespace

bool grew_a_flower(const pupil_results &p) { return p.best_mm >= flower_from_mm; }

bool beat_the_world_record(const pupil_results &p) { return p.best_mm > world_record_mm; }

std::vector<pupil_results> class_results(const std::vector<history_file> &files) {
    std::vector<pupil_results> pupils;
    std::map<std::pair<std::string_view, std::string_view>, std::size_t> index_of;
    for (const history_file &file : files) {
        const std::size_t count = trial_count(file);
        for (std::size_t i = 0; i < count; ++i) {
            const trial_fields t = trial_at(file, i);
            const auto key = std::make_pair(pupil_number(t), t.nome);
            auto [at, added] = index_of.try_emplace(key, pupils.size());
            if (added) pupils.push_back({key.first, key.second, {}, 0});
            pupil_results &p = pupils[at->second];
            p.trials.push_back({&file, i + 1, t});
            p.best_mm = std::max(p.best_mm, height_mm(t));
        }
    }
    std::stable_sort(pupils.begin(), pupils.end(), [](const auto &a, const auto &b) {
        const int na = sort_number(a.number), nb = sort_number(b.number);
        return na != nb ? na < nb : a.name < b.name;
    });
    return pupils;
}

std::string height_text(int mm) {
    const char text[] = {static_cast<char>('0' + mm / 1000 % 10),
                         '.',
                         static_cast<char>('0' + mm / 100 % 10),
                         static_cast<char>('0' + mm / 10 % 10),
                         static_cast<char>('0' + mm % 10),
                         'm',
                         '\0'};
    return text;
}

std::string verdict_text(const trial_fields &t) {
    return plant_grew(t) ? "cres. até " + std::string(t.pontuacao) : "murchou e morreu!";
}
