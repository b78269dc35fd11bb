// Runs a built lister in a fresh folder over a fixture history file, with a key script, and
// reads back the text screens that "@snap" wrote (80 x 25, UTF-8).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "sim/trial_record.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/utf8_text.h"

namespace lister_test {

namespace fs = std::filesystem;

struct fields {
    std::string nro, nome, ingr_A, ingr_B, ingr_C, prob, pontuacao;
};

// Copies text into a field as stored: NUL-terminated when it is shorter than the field.
template <std::size_t Width>
void put(char (&field)[Width], const std::string &text) {
    for (std::size_t i = 0; i < Width; ++i) field[i] = i < text.size() ? text[i] : '\0';
}

template <typename Record>
std::string record_bytes(const fields &f) {
    Record r{};
    put(r.nro, f.nro);
    put(r.nome, f.nome);
    put(r.ingr_A, f.ingr_A);
    put(r.ingr_B, f.ingr_B);
    put(r.ingr_C, f.ingr_C);
    put(r.prob, f.prob);
    put(r.pontuacao, f.pontuacao);
    return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

// The n-th pupil's trial (from 1), each record told apart by its number and name.
inline fields pupil(int n) {
    return {std::to_string(n), "Aluno " + std::to_string(n), "0", "50", "0.1", "1", "7.312m"};
}

// Two records, the first with control bytes forged into every field (carriage returns, line
// feeds, backspaces, a tab, bells, escape sequences, a score without its NUL that reaches past
// the right edge), and the row the first shows as: each byte its glyph, cut at column 80.
inline std::string forged_records() {
    return record_bytes<dados_aluno_e1>({"4\r2",
                                         "A\rB\nC\bD\aE\tF\x1b[2J\x9b"
                                         "0m",
                                         "\n\n\n", "\b\b\b", "0\a", "\r\n",
                                         std::string(10, '\a')}) +
           record_bytes<dados_aluno_e1>(pupil(2));
}

inline std::u32string forged_row() {
    std::u32string row(80, U' ');
    const struct {
        int column;
        std::u32string text;
    } placed[] = {
        {1, U"4♪2"}, {5, U"A♪B◙C◘D•E○F←[2J¢0m"},   {42, U"◙◙◙"}, {50, U"◘◘◘"}, {58, U"0•"},
        {68, U"♪◙"}, {72, std::u32string(9, U'•')}};
    for (const auto &p : placed) row.replace(p.column - 1, p.text.size(), p.text);
    return row;
}

// A screen as rows of code points: row r, column c (both from 1) is screen[r - 1][c - 1].
using screen = std::vector<std::u32string>;

using test_support::decode_utf8;

inline std::u32string text(const std::string &utf8) { return decode_utf8(utf8); }

// The characters of a row from a column on, as many as the text has.
inline std::u32string at(const screen &s, int row, int column, std::size_t length) {
    if (row < 1 || row > static_cast<int>(s.size())) return U"<no row>";
    const std::u32string &line = s[row - 1];
    if (column - 1 >= static_cast<int>(line.size())) return U"";
    return line.substr(column - 1, length);
}

inline bool blank_row(const screen &s, int row) {
    return at(s, row, 1, 80).find_first_not_of(U' ') == std::u32string::npos;
}

inline std::string narrow(const std::u32string &s) {
    std::string out;
    for (char32_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct run_result {
    int status;
    std::string output;  // standard output and error
};

class ListerRun : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_folder(
            std::string("lister-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    static std::string program(int edition) { return edition == 1 ? RESLIST1_PATH : RESLIST2_PATH; }

    void write_history(const std::string &name, const std::string &bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    std::string read_file(const std::string &name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    run_result run(int edition, const std::string &keys) {
        const test_support::finished_program run =
            test_support::run_headless(program(edition), dir, keys);
        return {run.status, run.output};
    }

    screen snap(const std::string &name) const {
        screen rows;
        std::ifstream in(dir / name, std::ios::binary);
        for (std::string line; std::getline(in, line);) rows.push_back(decode_utf8(line));
        return rows;
    }

    fs::path dir;
};

}  // namespace lister_test
