// The report's reading, CSV and class results, on records built here field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "report/class_results.h"
#include "report/csv.h"
#include "report/history_reading.h"
#include "report/html_report.h"
#include "sim/trial_record.h"

namespace {

struct trial_texts {
    const char *nro = "1  ", *nome = "Ana", *a = "0", *b = "50", *c = "0.1", *prob = "1",
               *pontuacao = "7.312m";
};

template <class Record>
std::string record_bytes(const trial_texts &t) {
    Record r;
    std::memset(&r, 0, sizeof r);
    auto put = [](char *field, std::size_t width, const char *text) {
        std::memcpy(field, text, std::min(std::strlen(text), width));
    };
    put(r.nro, sizeof r.nro, t.nro);
    put(r.nome, sizeof r.nome, t.nome);
    put(r.ingr_A, sizeof r.ingr_A, t.a);
    put(r.ingr_B, sizeof r.ingr_B, t.b);
    put(r.ingr_C, sizeof r.ingr_C, t.c);
    put(r.prob, sizeof r.prob, t.prob);
    put(r.pontuacao, sizeof r.pontuacao, t.pontuacao);
    return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

std::string edition_bytes(int edition, const std::vector<trial_texts> &trials) {
    std::string bytes;
    for (const trial_texts &t : trials)
        bytes += edition == 1 ? record_bytes<dados_aluno_e1>(t) : record_bytes<dados_aluno_e2>(t);
    return bytes;
}

history_file read_ok(const std::string &name, const std::string &bytes) {
    history_file file;
    const std::string error = read_history(name, bytes, nullptr, file);
    EXPECT_EQ(error, "");
    return file;
}

std::string refusal(const std::string &name, const std::string &bytes) {
    history_file file;
    return read_history(name, bytes, nullptr, file);
}

TEST(ReportReading, TheEditionComesFromTheFileName) {
    const struct {
        const char *name;
        int edition;  // 0: none
    } cases[] = {
        {"histori1.dat", 1},           {"HISTORI2.DAT", 2},     {"turma/pc3/histori1.dat", 1},
        {"C:\\AULA\\HISTORI2.DAT", 2}, {"histori1-pc3.dat", 1}, {"histori3.dat", 0},
        {"histori1.dat.bak", 0},       {"dados.dat", 0},        {"histori1.dat/", 0},
    };
    for (const auto &c : cases) {
        const edition_settings *e = edition_from_name(c.name);
        EXPECT_EQ(e ? e->number : 0, c.edition) << c.name;
    }
}

TEST(ReportReading, ATornTailIsLeftOutAndTheRecordsBeforeItRead) {
    const std::string whole = edition_bytes(2, {{}, {.nro = "22 ", .prob = "6", .pontuacao = "0"}});
    const history_file file = read_ok("histori2.dat", whole + whole.substr(0, 40));
    EXPECT_EQ(trial_count(file), 2u);
    EXPECT_EQ(file.torn_tail, 40u);
    const trial_fields second = trial_at(file, 1);
    EXPECT_EQ(pupil_number(second), "22");
    EXPECT_EQ(problem_number(second), 6);
    EXPECT_FALSE(plant_grew(second));
    EXPECT_EQ(height_digits(second), "");

    const history_file only_tail = read_ok("histori1.dat", std::string(50, 'x'));
    EXPECT_EQ(trial_count(only_tail), 0u);
}

TEST(ReportReading, RecordsThatDoNotFitTheEditionAreRefusedNamingTheFile) {
    std::string unterminated = edition_bytes(1, {{}});
    unterminated.replace(4, 36, std::string(36, 'N'));
    const struct {
        const char *name;
        std::string bytes;
        const char *said;
    } cases[] = {
        {"pc1/histori1.dat", unterminated, "record 1: a field runs past its width"},
        {"histori1.dat", edition_bytes(1, {{}, {.prob = "7"}}),
         "record 2: the problem \"7\" is not 1 to 6 or 1A"},
        {"histori2.dat", edition_bytes(2, {{.prob = "0"}}), "the problem \"0\" is not 1 to 6"},
        {"histori1.dat", edition_bytes(1, {{.pontuacao = "7.31m"}}),
         "the result \"7.31m\" is neither"},
        {"histori1.dat", edition_bytes(1, {{.a = "1.2.3"}}),
         "the quantity \"1.2.3\" is not a number"},
        {"histori1.dat", edition_bytes(1, {{.nro = "\x1b[2"}}), "number \"\\x1b[2\" is not"},
        // A second edition's file under the first edition's name, and the other way round.
        {"histori1.dat", edition_bytes(2, {{}, {}}), "its records fit edition 2 (histori2.dat)"},
        {"histori2.dat", edition_bytes(1, {{}, {}}), "its records fit edition 1 (histori1.dat)"},
        {"notas.dat", edition_bytes(1, {{}}), "notas.dat: the name does not tell the edition"},
    };
    for (const auto &c : cases) {
        const std::string said = refusal(c.name, c.bytes);
        EXPECT_EQ(said.rfind(std::string(c.name) + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST(ReportReading, ANameThatDoesNotTellTakesTheEditionGiven) {
    history_file file;
    EXPECT_EQ(read_history("notas.dat", edition_bytes(2, {{}}), &edition_table[1], file), "");
    EXPECT_EQ(file.settings->number, 2);
    // The name tells first: a first edition's name is read as the first edition.
    EXPECT_NE(read_history("histori1.dat", edition_bytes(2, {{}, {}}), &edition_table[1], file),
              "");
}

TEST(ReportCsv, CellsThatASpreadsheetWouldMisreadAreQuoted) {
    const std::string bytes = edition_bytes(
        1, {{.nome = "=HYPERLINK(1)"}, {.nome = "Rui; S\xA0"}, {.nome = "-1"}, {.nome = "a\"b"}});
    const std::vector<history_file> files = {read_ok("histori1.dat", bytes)};
    const std::string comma = csv_text(files, csv_comma);
    EXPECT_NE(comma.find(",\"'=HYPERLINK(1)\","), std::string::npos);
    EXPECT_NE(comma.find(",\"'-1\","), std::string::npos);
    EXPECT_NE(comma.find(",Rui; S\xC3\xA1,"), std::string::npos);  // cp437 0xA0 is á
    EXPECT_NE(comma.find(",\"a\"\"b\","), std::string::npos);
    const std::string semicolon = csv_text(files, csv_semicolon);
    EXPECT_NE(semicolon.find(";\"Rui; S\xC3\xA1\";"), std::string::npos);
    EXPECT_NE(semicolon.find(";7.312m;7,312\r\n"), std::string::npos);
}

TEST(ReportClass, PupilsAreGatheredAcrossFilesWithTheirMarks) {
    const std::vector<history_file> files = {
        read_ok("a/histori1.dat",
                edition_bytes(1, {{.nro = "12 ", .nome = "Rui", .pontuacao = "4.000m"},
                                  {.nro = "2  ", .nome = "Eva", .pontuacao = "7.760m"},
                                  {.nro = "   ", .nome = "", .pontuacao = "0"}})),
        read_ok("b/histori2.dat",
                edition_bytes(2, {{.nro = "12 ", .nome = "Rui", .pontuacao = "3.999m"},
                                  {.nro = "2  ", .nome = "Eva", .pontuacao = "7.761m"},
                                  {.nro = "12 ", .nome = "Rute", .pontuacao = "3.999m"}})),
    };
    const std::vector<pupil_results> pupils = class_results(files);
    ASSERT_EQ(pupils.size(), 4u);
    EXPECT_EQ(pupils[0].name, "Eva");
    EXPECT_EQ(pupils[0].best_mm, 7761);
    EXPECT_TRUE(beat_the_world_record(pupils[0]));
    EXPECT_EQ(pupils[1].name, "Rui");
    EXPECT_EQ(pupils[1].trials.size(), 2u);
    EXPECT_EQ(pupils[1].trials[1].file, &files[1]);
    EXPECT_EQ(pupils[1].trials[1].place, 1u);
    EXPECT_TRUE(grew_a_flower(pupils[1]));  // 4.000m
    EXPECT_FALSE(beat_the_world_record(pupils[1]));
    EXPECT_EQ(pupils[2].name, "Rute");
    EXPECT_FALSE(grew_a_flower(pupils[2]));  // 3.999m
    EXPECT_EQ(pupils[3].number, "");         // no number: last
    EXPECT_EQ(pupils[3].best_mm, 0);

    // 7.760m equals the record, it does not beat it.
    const std::vector<history_file> equal = {
        read_ok("histori1.dat", edition_bytes(1, {{.pontuacao = "7.760m"}}))};
    EXPECT_FALSE(beat_the_world_record(class_results(equal)[0]));
}

TEST(ReportHtml, TheReportIsSelfContainedAndEscapesWhatPupilsTyped) {
    const std::vector<history_file> files = {
        read_ok("<b>/histori1.dat",
                edition_bytes(1, {{.nome = "<script>alert(1)</script>"}, {.nome = "A&B"}}))};
    const std::string page = html_report(files);
    for (const char *loaded : {"<script", "src=", "href=", "url(", "@import", "<link"})
        EXPECT_EQ(page.find(loaded), std::string::npos) << loaded;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("A&amp;B"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;/histori1.dat"), std::string::npos);
    EXPECT_NE(page.find("(edição 1, 2 ensaios)"), std::string::npos);
    EXPECT_NE(html_report({}).find("Os ficheiros não têm nenhum ensaio."), std::string::npos);

    const std::vector<history_file> torn = {
        read_ok("histori2.dat", edition_bytes(2, {{}}) + "7  ")};
    EXPECT_NE(html_report(torn).find("(edição 2, 1 ensaio, um registo incompleto no fim ignorado)"),
              std::string::npos);
}

}  // namespace
