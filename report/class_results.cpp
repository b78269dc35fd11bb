// Reading the files into the class's results, and reading their trials again for the writers
// that show every one.
#include "report/class_results.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "report/messages.h"
#include "report/shown_text.h"
#include "sim/decimal_text.h"
#include "sim/growth_formula.h"

namespace {

// A number of up to three digits; no number sorts after every number.
int sort_number(std::string_view number) {
    // 1000 lies above 999, the most three digits can give, so pupils without a number close the
    // list.
    if (number.empty()) return 1000;
    int value = 0;
    // Anything but a digit is skipped, so a blank inside the number does not split it: "1 2" sorts
    // as 12, and "07" sorts level with "7".
    for (char c : number)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

std::size_t slot_of(int edition, int problem) {
    // Edition 2, problem 3 gives 1 * 6 + 2 = slot 8. The slot is both the index into
    // class_results::problems and the sort key of a pupil's problems, so the two lists run in the
    // same order.
    return static_cast<std::size_t>((edition - 1) * last_problem + (problem - first_problem));
}

// Cuts the text to width - 1 bytes and fills the rest with zeros, so the field ends in a NUL
// whatever comes in. The width must be at least 1, or width - 1 wraps round.
void copy_text(char *field, std::size_t width, std::string_view text) {
    const std::size_t length = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, width - length);
}

// Neither part can hold a NUL, since a field's view stops at its first one, so the joint cannot be
// mistaken: "1" with "2x" and "12" with "x" stay two pupils. Blanks around the number do not
// matter, but the name must match byte for byte.
std::string pupil_key(const trial_fields &f) {
    std::string key(pupil_number(f));
    key += '\0';
    key += f.nome;
    return key;
}

// The trial as the pupil's screen judged it: the stored problem's order, the stored texts
// converted as the trial screen converts them, and the growth model's own formula and rules.
class_trial decoded(const trial_fields &f, const edition_settings &settings, uint32_t file,
                    uint64_t index) {
    // The pupil and the ensaio stay 0 and received stays -1 here: they depend on the trials before
    // this one and on the journal, so the caller fills them in.
    class_trial t{};
    t.file = file;
    t.place = index + 1;
    t.edition = settings.number;
    t.problem = problem_number(f);
    t.at_random = drawn_at_random(f);
    // The texts are copied because the views in f point into the reading block, which the next
    // read overwrites, while kept trials outlive it.
    copy_text(t.a, sizeof t.a, f.ingr_A);
    copy_text(t.b, sizeof t.b, f.ingr_B);
    copy_text(t.c, sizeof t.c, f.ingr_C);
    copy_text(t.result, sizeof t.result, f.pontuacao);
    const auto problem = static_cast<int16_t>(t.problem);
    // The height is worked out again from the quantities, not parsed from the stored result. The
    // summaries use this height; verdict_text uses the stored text.
    t.height = compute_height(problem, problem_order(problem), quantity_value(t.a),
                              quantity_value(t.b), quantity_value(t.c));
    t.grew = plant_grows(t.height);
    t.flower = shows_flower_head(t.height);
    // The comparison is with the starting record, not with the best so far, so the mark does not
    // depend on the order of the trials.
    t.beat_record = beats_record(t.height, starting_world_record);
    return t;
}

// Finds the pupil's entry or inserts an empty one, whose trials == 0 tells count_trial that this
// is the first trial on the problem. The reference holds only until the next insertion into
// p.problems.
pupil_problem &problem_of(pupil_results &p, int edition, int problem) {
    auto at = std::find_if(p.problems.begin(), p.problems.end(), [&](const pupil_problem &q) {
        return q.edition == edition && q.problem == problem;
    });
    if (at != p.problems.end()) return *at;
    pupil_problem added;
    added.edition = edition;
    added.problem = problem;
    // Inserting at the upper bound keeps the list sorted by slot: with slots 0 and 8 present, slot
    // 3 goes between them.
    at = std::upper_bound(p.problems.begin(), p.problems.end(), added,
                          [](const pupil_problem &a, const pupil_problem &b) {
                              return slot_of(a.edition, a.problem) < slot_of(b.edition, b.problem);
                          });
    return *p.problems.insert(at, added);
}

// One trial into the summaries of its pupil and its problem.
void count_trial(class_results &out, const class_trial &t) {
    // The trial's pupil must already be in out.pupils, and start_class must have laid out
    // out.problems, as both are indexed unchecked.
    pupil_results &p = out.pupils[t.pupil];
    if (p.kept.size() < page_trials_per_pupil) p.kept.push_back(t);
    // Taken before the count goes up. Heights can be negative while best starts at 0, so without
    // this flag a pupil whose only plant came to -4.372 would show a best of 0.
    const bool first_of_pupil = p.trials == 0;
    ++p.trials;
    p.wilted += !t.grew;
    // Strictly greater, so on a tie the edition and problem of the earlier trial stay.
    if (first_of_pupil || t.height > p.best) {
        p.best = t.height;
        p.best_edition = t.edition;
        p.best_problem = t.problem;
    }
    p.flower = p.flower || t.flower;
    p.beat_record = p.beat_record || t.beat_record;

    pupil_problem &q = problem_of(p, t.edition, t.problem);
    const bool first_on_problem = q.trials == 0;
    ++q.trials;
    q.wilted += !t.grew;
    if (first_on_problem || t.height > q.best) {
        q.best = t.height;
        // The count already includes this trial. Heights of 2.1, 5.0 and 5.0 leave best_at at 2.
        q.best_at = q.trials;
    }
    q.flower = q.flower || t.flower;
    q.beat_record = q.beat_record || t.beat_record;

    problem_summary &s = out.problems[slot_of(t.edition, t.problem)];
    // Adds 1 only on the pupil's first trial of this problem, so each pupil counts once.
    s.pupils += first_on_problem;
    const bool first_of_problem = s.trials == 0;
    ++s.trials;
    s.wilted += !t.grew;
    s.flowers += t.flower;
    s.records += t.beat_record;
    // A higher best makes the earlier reachers obsolete, both the named ones and those only
    // counted.
    if (first_of_problem || t.height > s.best) {
        s.best = t.height;
        s.reachers.clear();
        s.more_reachers = 0;
    }
    // Also true just after a new best was set above, which is how its first reacher gets named.
    // The heights are compared exactly: two that both show as 7.312 can still differ.
    if (t.height == s.best) {
        // A pupil who reaches the best again is named once, with the trials of the first time.
        const bool named = std::any_of(s.reachers.begin(), s.reachers.end(),
                                       [&](const best_reacher &r) { return r.pupil == t.pupil; });
        // Only the trial that set the pupil's own best may count. The list alone cannot tell this
        // once it is full: an eleventh pupil who reaches the best twice raises more_reachers the
        // first time, and the second time best_at is already behind trials.
        if (!named && q.best_at == q.trials) {
            if (s.reachers.size() < best_reachers_kept)
                s.reachers.push_back({t.pupil, q.trials});
            else
                ++s.more_reachers;
        }
    }
}

}  // namespace

void start_class(class_results &out, std::string title, int64_t made) {
    // Drops whatever an earlier report left, so the same object can be filled again.
    out = class_results{};
    out.title = escaped_utf8(title);
    out.made = made;
    // Every slot exists before the first trial, because count_trial indexes this list without
    // growing it. This is why start_class must come before add_history.
    out.problems.assign(problem_slots, problem_summary{});
    for (const edition_settings &e : edition_table)
        for (int problem = first_problem; problem <= last_problem; ++problem) {
            out.problems[slot_of(e.number, problem)].edition = e.number;
            out.problems[slot_of(e.number, problem)].problem = problem;
        }
}

std::string add_history(class_results &out, class_file file, const block_reader &read) {
    // The index the file will have once it is appended at the end; its trials carry it before
    // then.
    const auto file_index = static_cast<uint32_t>(out.files.size());
    const edition_settings &settings = *file.settings;
    history_extent extent;
    const std::string refused = read_history(
        file.shown_name, settings, read, UINT64_MAX,
        [&](const trial_fields &f, uint64_t index) {
            class_trial t = decoded(f, settings, file_index, index);
            // The journal is looked up by the record's byte offset in the file, which is its index
            // times the record size.
            t.received = received_time(file.received, static_cast<int64_t>(index * settings.record_size), f.bytes);
            // For a new key the value is the index its pupil is about to get from push_back below;
            // a known key keeps the index it has. The map and out.pupils must therefore grow
            // together.
            const auto [at, added] =
                out.pupil_of.try_emplace(pupil_key(f), static_cast<uint32_t>(out.pupils.size()));
            if (added) {
                pupil_results p;
                p.number = utf8_text(pupil_number(f));
                p.name = utf8_text(f.nome);
                out.pupils.push_back(std::move(p));
            }
            t.pupil = at->second;
            // Must precede count_trial, which raises the pupil's count and may keep a copy of t:
            // the first trial gets 0 + 1 = 1.
            t.ensaio = out.pupils[t.pupil].trials + 1;
            count_trial(out, t);
            ++out.trials;
        },
        extent);
    if (!refused.empty()) return refused;
    // This count is also the limit up to which replay_trials reads the file again.
    file.trials = extent.records;
    file.torn_tail = extent.torn_tail;
    out.files.push_back(std::move(file));
    return "";
}

void finish_class(class_results &out) {
    // Indices are sorted instead of the pupils themselves, since the trials, the reachers and
    // pupil_of refer to pupils by their place in out.pupils.
    out.pupil_order.resize(out.pupils.size());
    for (std::size_t i = 0; i < out.pupils.size(); ++i) out.pupil_order[i] = static_cast<uint32_t>(i);
    // Stability decides between pupils who compare equal though their keys differ, such as "07"
    // and "7" with the same name: the one with the earlier first trial comes first.
    std::stable_sort(out.pupil_order.begin(), out.pupil_order.end(), [&](uint32_t a, uint32_t b) {
        const pupil_results &pa = out.pupils[a], &pb = out.pupils[b];
        const int na = sort_number(pa.number), nb = sort_number(pb.number);
        // Names compare byte by byte, so in UTF-8 an accented letter sorts after "z".
        return na != nb ? na < nb : pa.name < pb.name;
    });
}

std::string replay_trials(const class_results &results, const std::vector<block_reader> &readers,
                          const std::function<void(const class_trial &)> &each) {
    // The counts start from 0 and run on across the files, which gives each trial the same ensaio
    // as in add_history.
    std::vector<uint64_t> counted(results.pupils.size(), 0);
    for (std::size_t i = 0; i < results.files.size(); ++i) {
        const class_file &file = results.files[i];
        std::string changed;
        history_extent extent;
        // With the earlier count as the limit, records appended to the file since then are left
        // out and are not taken for a change.
        const std::string refused = read_history(
            file.shown_name, *file.settings, readers[i], file.trials,
            [&](const trial_fields &f, uint64_t index) {
                class_trial t = decoded(f, *file.settings, static_cast<uint32_t>(i), index);
                t.received = received_time(
                    file.received, static_cast<int64_t>(index * file.settings->record_size), f.bytes);
                const auto at = results.pupil_of.find(pupil_key(f));
                if (at == results.pupil_of.end()) {
                    // Only a flag; its text is never shown. The callback cannot stop read_history,
                    // so the remaining records pass without reaching each.
                    if (changed.empty()) changed = "?";
                    return;
                }
                t.pupil = at->second;
                t.ensaio = ++counted[t.pupil];
                // Trials before the change have already been handed on, so a caller that gets a
                // reason back must discard what it wrote.
                if (changed.empty()) each(t);
            },
            extent);
        if (!refused.empty()) return refused;
        if (!changed.empty() || extent.records != file.trials)
            return message(dos::translated("%s: the file changed while the report was made"),
                           file.shown_name.c_str());
    }
    return "";
}

std::string metres_text(double height, char decimal_mark) {
    const uint64_t thousandths = nearest_thousandths(height);
    char text[32];
    // The sign is left out when the height rounds to zero, so -0.0002 gives "0.000". The padding
    // keeps three decimals: 7005 thousandths give "7.005".
    std::snprintf(text, sizeof text, "%s%llu%c%03llu", height < 0 && thousandths > 0 ? "-" : "",
                  static_cast<unsigned long long>(thousandths / 1000), decimal_mark,
                  static_cast<unsigned long long>(thousandths % 1000));
    return text;
}

std::string verdict_text(const class_trial &t) {
    return std::strcmp(t.result, "0") != 0 ? "cres. até " + std::string(t.result)
                                           : "murchou e morreu!";
}

std::string quantity_number_text(const char *typed, char decimal_mark) {
    std::string text = typed;
    // A lone point is removed here, which leaves an empty text that becomes "0" below.
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (!text.empty() && text.front() == '.') text.insert(text.begin(), '0');
    if (text.empty()) text = "0";
    for (char &c : text)
        if (c == '.') c = decimal_mark;
    return text;
}

// Editions count from 1 and rows from 0, so the table must stay in edition order and the edition
// must be one it holds.
const char *program_of(int edition) { return edition_table[edition - 1].program_name; }
