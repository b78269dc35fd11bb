// The score file of the first edition: arbitrary bytes as "flor.pic", loaded at start, shown on
// the score screen, then offered a grown plant's result. An input is the file itself; where it
// is longer than the five records that are read, byte 250 picks the adapter and byte 251 the
// height offered (the load never reads them).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/support.h"
#include "sim/growth_model.h"
#include "sim/history_file.h"
#include "sim/score_screen.h"
#include "sim/score_table.h"
#include "sim/trial_record.h"

namespace {

constexpr std::size_t file_size = score_places * score_record_size;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::string file_bytes(const char *name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every place's texts end inside their fields, whatever the file held.
void require_terminated_texts() {
    for (const score_entry &place : score_table) {
        require(std::memchr(place.nro, '\0', sizeof place.nro) != nullptr);
        require(std::memchr(place.nome, '\0', sizeof place.nome) != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const int adapter = size > file_size ? data[file_size] : 0;
    current_height = size > file_size + 1 ? 1.0 + data[file_size + 1] / 25.0 : 5.0;
    std::memset(&aluno, 0, sizeof aluno);
    std::strcpy(aluno.nro, "12 ");
    std::strcpy(aluno.nome, "Aluno fuzz");

    fuzz::start_headless(dos::program_kind::graphics, "Space Space Space");
    fuzz::open_adapter(adapter, 0);
    const std::string written(reinterpret_cast<const char *>(data), size);
    fuzz::write_file(score_file_name, written);

    open_score_file();
    require_terminated_texts();
    show_score_table();
    if (enter_score_table() != 0) announce_new_score();
    require_terminated_texts();
    close_score_file();

    // Either nothing entered and the file is as it was, or it was replaced by a whole table
    // that reads back as the table in memory, for the heights of one integer digit that grown
    // plants have (the text puts its point after the first digit whatever the number).
    const std::string after = file_bytes(score_file_name);
    require(after == written || after.size() == file_size);
    if (after != written) {
        score_entry saved[score_places];
        std::memcpy(saved, score_table, sizeof saved);
        score_table_from_bytes(reinterpret_cast<const unsigned char *>(after.data()), after.size());
        for (int i = 0; i < score_places; ++i) {
            if (!(saved[i].score >= 1.0 && saved[i].score < 9.9995)) continue;
            // A score read from a hand-made file need not be at three decimals; it is saved so.
            char text[16] = {};
            three_decimal_text(saved[i].score, text, sizeof text);
            require(score_table[i].score == std::atof(text));
            require(std::strcmp(score_table[i].nro, saved[i].nro) == 0);
            require(std::strcmp(score_table[i].nome, saved[i].nome) == 0);
        }
    }
    fuzz::finish_input();
    return 0;
}
