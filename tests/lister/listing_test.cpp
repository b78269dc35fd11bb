// The lister run headless over small history files: headings at their columns, pages of
// twenty records, the keys at page breaks and at the end, and the fields as stored.
#include "tests/lister/lister_fixture.h"

namespace lister_test {
namespace {

std::string records_e1(int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += record_bytes<dados_aluno_e1>(pupil(n));
    return bytes;
}

void expect_heading(const screen &s, bool first_page) {
    ASSERT_GE(s.size(), 25u);
    EXPECT_EQ(at(s, 1, 1, 80), text(std::string(19, ' ') + "Listagens do ficheiro de reultados" +
                                    std::string(27, ' ')));
    const std::string titles =
        first_page
            ? "Num Nome                 Ingredientes:    [  A      B      C  ]  Prob. Pontuacao"
            : "Num Nome                 Ingredientes:   [   A      B      C   ] Prob  Pontuacao";
    EXPECT_EQ(narrow(at(s, 2, 1, 80)), titles.substr(0, 80));
    EXPECT_EQ(at(s, 2, 46, 1), U"A");
    EXPECT_EQ(at(s, 2, first_page ? 43 : 42, 1), U"[");
    EXPECT_EQ(at(s, 2, first_page ? 63 : 64, 1), U"]");
    EXPECT_EQ(at(s, 3, 1, 80), text(std::string(80, '-')));
}

// Row of the screen that shows pupil n's record: its number at column 1, its name at 5.
void expect_pupil_row(const screen &s, int row, int n) {
    const std::string number = std::to_string(n), name = "Aluno " + number;
    EXPECT_EQ(at(s, row, 1, number.size() + 1), text(number + " ")) << "row " << row;
    EXPECT_EQ(at(s, row, 5, name.size()), text(name)) << "row " << row;
}

// Pupils first to last in the rows from row 4 on.
void expect_pupil_rows(const screen &s, int first, int last) {
    for (int n = first; n <= last; ++n) expect_pupil_row(s, 4 + n - first, n);
}

TEST_F(ListerRun, MissingFileIsCreatedEmptyAndOneKeyEnds) {
    const run_result r = run(1, "@snap first.txt Space");
    EXPECT_EQ(r.status, 0) << r.output;  // 3 would mean it waited for a second key
    EXPECT_TRUE(fs::exists(dir / "histori1.dat"));
    EXPECT_EQ(fs::file_size(dir / "histori1.dat"), 0u);
    const screen s = snap("first.txt");
    expect_heading(s, true);
    for (int row = 4; row <= 25; ++row) EXPECT_TRUE(blank_row(s, row)) << row;
}

TEST_F(ListerRun, TwentyRecordsFillRowsFourToTwentyThreeThenAnEmptyPage) {
    write_history("histori1.dat", records_e1(20));
    const run_result r = run(1, "@snap p1.txt Space @snap p2.txt Space");
    EXPECT_EQ(r.status, 0) << r.output;
    const screen p1 = snap("p1.txt");
    expect_heading(p1, true);
    expect_pupil_rows(p1, 1, 20);
    EXPECT_TRUE(blank_row(p1, 24));
    const screen p2 = snap("p2.txt");
    expect_heading(p2, false);
    for (int row = 4; row <= 25; ++row) EXPECT_TRUE(blank_row(p2, row)) << row;
}

TEST_F(ListerRun, TwentyFirstRecordOpensTheNextPageAndAPartialTailIsNotShown) {
    write_history("histori1.dat",
                  records_e1(21) + record_bytes<dados_aluno_e1>(pupil(22)).substr(0, 50));
    const run_result r = run(1, "Space @snap p2.txt Space");
    EXPECT_EQ(r.status, 0) << r.output;
    const screen p2 = snap("p2.txt");
    expect_heading(p2, false);
    expect_pupil_row(p2, 4, 21);
    EXPECT_TRUE(blank_row(p2, 5)) << "the torn 22nd record";
}

TEST_F(ListerRun, EscapeAtAPageBreakDrawsNoFurtherPage) {
    write_history("histori1.dat", records_e1(45));
    const run_result r = run(1, "Esc @snap last.txt Space");
    EXPECT_EQ(r.status, 0) << r.output;
    const screen s = snap("last.txt");
    expect_heading(s, true);
    expect_pupil_row(s, 23, 20);
}

TEST_F(ListerRun, AnExtendedKeyAtAPageBreakTurnsOnePage) {
    // PgDn and Right send two codes each (0, then the scan code); each turns one page.
    write_history("histori1.dat", records_e1(44));
    const run_result r = run(1, "PgDn @snap p2.txt Right @snap p3.txt F1");
    EXPECT_EQ(r.status, 0) << r.output;
    const screen p2 = snap("p2.txt");
    expect_heading(p2, false);
    expect_pupil_rows(p2, 21, 40);
    const screen p3 = snap("p3.txt");
    expect_pupil_rows(p3, 41, 44);
    EXPECT_TRUE(blank_row(p3, 8));
}

TEST_F(ListerRun, FieldsStandAtTheirColumnsAsStored) {
    write_history(
        "histori1.dat",
        record_bytes<dados_aluno_e1>({"42 ",
                                      "100% S\x82rgio Concei\x87"
                                      "ao",
                                      "0.002", "57", ".19", "4A", "7.877m"}) +
            // No NUL within the name's 36 bytes: shown up to the width, not into ingr_A.
            record_bytes<dados_aluno_e1>({"7  ", std::string(36, 'N'), "9", "8", "7", "3", "0"}));
    const run_result r = run(1, "@snap s.txt Space");
    EXPECT_EQ(r.status, 0) << r.output;
    const screen s = snap("s.txt");
    std::u32string row(80, U' ');
    const struct {
        int column;
        std::u32string text;
    } placed[] = {
        {1, U"42 "},     {5, U"100% Sérgio Conceiçao"},
        {42, U"0.002"},  {50, U"57"},
        {58, U".19"},    {68, U"4A"},
        {72, U"7.877m"},
    };
    for (const auto &p : placed) row.replace(p.column - 1, p.text.size(), p.text);
    EXPECT_EQ(at(s, 4, 1, 80), row);
    EXPECT_EQ(at(s, 5, 5, 38), text(std::string(36, 'N') + " 9"));
    EXPECT_EQ(at(s, 5, 68, 1), U"3");
    EXPECT_EQ(at(s, 5, 72, 2), U"0 ");
}

// Control bytes forged into a history show as their glyphs: nothing moves the cursor, rings,
// or leaves its row, and a field that runs past the right edge is cut there.
TEST_F(ListerRun, ForgedControlBytesStayInTheirRowAsGlyphs) {
    write_history("histori1.dat", forged_records());
    const run_result r = run(1, "@snap s.txt Space");
    EXPECT_EQ(r.status, 0) << r.output;
    const screen s = snap("s.txt");
    expect_heading(s, true);
    EXPECT_EQ(at(s, 4, 1, 80), forged_row());
    expect_pupil_row(s, 5, 2);
    EXPECT_TRUE(blank_row(s, 6));
    EXPECT_EQ(read_file("events.txt").find(" bell"), std::string::npos) << "no bell rang";
}

TEST_F(ListerRun, SecondEditionReadsItsNarrowerRecords) {
    std::string bytes;
    for (int n = 1; n <= 3; ++n) {
        fields f = pupil(n);
        f.prob = std::to_string(n);
        f.pontuacao = std::to_string(n) + ".500m";
        bytes += record_bytes<dados_aluno_e2>(f);
    }
    write_history("histori2.dat", bytes);
    write_history("histori1.dat", records_e1(1));  // another edition's file is left alone
    const run_result r = run(2, "@snap s.txt Space");
    EXPECT_EQ(r.status, 0) << r.output;
    const screen s = snap("s.txt");
    expect_heading(s, true);
    for (int n = 1; n <= 3; ++n) {
        expect_pupil_row(s, 3 + n, n);
        EXPECT_EQ(at(s, 3 + n, 68, 1), text(std::to_string(n)));
        EXPECT_EQ(at(s, 3 + n, 72, 6), text(std::to_string(n) + ".500m"));
    }
    EXPECT_TRUE(blank_row(s, 7));
}

TEST_F(ListerRun, FileThatCannotBeOpenedEndsWithItsNameAndTheReason) {
    fs::create_directory(dir / "histori1.dat");
    const run_result r = run(1, "Space");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "The history file histori1.dat is a folder, not a regular file\n");
    fs::remove(dir / "histori1.dat");
    fs::create_symlink("/dev/zero", dir / "histori1.dat");
    EXPECT_EQ(run(1, "Space").output,
              "The history file histori1.dat is a symbolic link, not a regular file\n");
}

}  // namespace
}  // namespace lister_test
