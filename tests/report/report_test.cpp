// The report's reading, class results, CSV and page, on records built here field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "report/class_results.h"
#include "report/csv.h"
#include "report/html_report.h"
#include "report/shown_text.h"
#include "sim/trial_record.h"

namespace {

// The defaults make one valid trial, so a test names only the fields it is about. Designated
// initializers must follow the order of declaration, so a field added or moved here has to keep
// the lists below in order: nro, nome, a, b, c, prob, pontuacao.
struct trial_texts {
    const char *nro = "1  ", *nome = "Ana", *a = "0", *b = "50", *c = "0.1", *prob = "1",
               *pontuacao = "7.312m";
};

// A template because each edition has its own record type. The field names used here are common to
// both, while each width is taken from the type itself with sizeof.
template <class Record>
std::string record_bytes(const trial_texts &t) {
    Record r;
    // Zeros first: they end every text shorter than its field and leave nothing undefined in bytes
    // that no field writes.
    std::memset(&r, 0, sizeof r);
    auto put = [](char *field, std::size_t width, const char *text) {
        // At most the field's width is copied and no terminator is added, so a text as long as its
        // field stays unterminated, unlike with set_field.
        std::memcpy(field, text, std::min(std::strlen(text), width));
    };
    put(r.nro, sizeof r.nro, t.nro);
    put(r.nome, sizeof r.nome, t.nome);
    put(r.ingr_A, sizeof r.ingr_A, t.a);
    put(r.ingr_B, sizeof r.ingr_B, t.b);
    put(r.ingr_C, sizeof r.ingr_C, t.c);
    put(r.prob, sizeof r.prob, t.prob);
    put(r.pontuacao, sizeof r.pontuacao, t.pontuacao);
    // The size has to be given, since the bytes hold zeros and a string made from the pointer
    // alone would stop at the first one.
    return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

// Whole records one behind the other, with nothing before or between them. Any edition other than
// 1 gives records of the second.
std::string edition_bytes(int edition, const std::vector<trial_texts> &trials) {
    std::string bytes;
    for (const trial_texts &t : trials)
        bytes += edition == 1 ? record_bytes<dados_aluno_e1>(t) : record_bytes<dados_aluno_e2>(t);
    return bytes;
}

// The bytes of a file from the start, a block at a time; requested counts what was asked.
block_reader reader_of(const std::string &bytes, std::size_t *requested = nullptr) {
    // The reader keeps a reference to the bytes, so the string must outlive it. The place reached
    // is the reader's own, so each new reader starts at the first byte again, and a reader that
    // has been used up cannot serve a second pass.
    return [&bytes, requested, at = std::size_t{0}](char *into, std::size_t size,
                                                    std::string &) mutable {
        if (requested) *requested += size;
        // The last block is cut to what is left; after it n is 0, which tells the caller that the
        // bytes have ended.
        const std::size_t n = std::min(size, bytes.size() - at);
        std::memcpy(into, bytes.data() + at, n);
        at += n;
        return static_cast<long long>(n);
    };
}

struct named_bytes {
    std::string name, bytes;
};

// The name decides the edition and the fallback counts only where the name tells none. With
// neither, settings stays null: refusal checks for that before reading, but class_of does not, so
// the names given to class_of must tell an edition.
class_file file_named(const std::string &name, const edition_settings *fallback = nullptr) {
    class_file f;
    f.name = name;
    f.shown_name = escaped_utf8(name);
    f.settings = edition_from_name(name);
    if (!f.settings) f.settings = fallback;
    return f;
}

// The class of the files, each of which must be read.
class_results class_of(const std::vector<named_bytes> &files) {
    // The order matters: start_class before the first file, finish_class once after the last. The
    // results are looked at only after finish_class.
    class_results r;
    start_class(r, "", 0);
    for (const named_bytes &f : files) EXPECT_EQ(add_history(r, file_named(f.name), reader_of(f.bytes)), "");
    finish_class(r);
    return r;
}

// What is said of a file that is not taken, or an empty text if it is read without complaint.
// finish_class is left out because only the message is wanted, not the results.
std::string refusal(const std::string &name, const std::string &bytes) {
    class_results r;
    start_class(r, "", 0);
    const class_file f = file_named(name);
    if (!f.settings) return edition_not_told(f.shown_name);
    return add_history(r, f, reader_of(bytes));
}

// The second pass over the files. It needs new readers, one for each file and in the order the
// class was read in, because the first pass used up its own.
std::vector<class_trial> every_trial(const class_results &r, const std::vector<named_bytes> &files) {
    std::vector<block_reader> readers;
    for (const named_bytes &f : files) readers.push_back(reader_of(f.bytes));
    std::vector<class_trial> trials;
    EXPECT_EQ(replay_trials(r, readers, [&](const class_trial &t) { trials.push_back(t); }), "");
    return trials;
}

std::string csv_of(const std::vector<named_bytes> &files, const csv_style &style) {
    const class_results r = class_of(files);
    std::string text;
    // The readers are made inside the walk, so each call goes through the files from their start,
    // however often the writer asks for it.
    const trial_walk walk = [&](const std::function<void(const class_trial &)> &each) {
        std::vector<block_reader> readers;
        for (const named_bytes &f : files) readers.push_back(reader_of(f.bytes));
        return replay_trials(r, readers, each);
    };
    EXPECT_EQ(write_csv(r, walk, style, [&](std::string_view s) { text += s; }), "");
    return text;
}

std::string page_of(const class_results &r) {
    std::string text;
    write_html_report(r, [&](std::string_view s) { text += s; });
    return text;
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
    // A null result is compared as 0. The cases show that either slash ends a folder, that case
    // does not matter, that text may stand between the number and the extension, and that nothing
    // may follow the extension, not even a slash.
    for (const auto &c : cases) {
        const edition_settings *e = edition_from_name(c.name);
        EXPECT_EQ(e ? e->number : 0, c.edition) << c.name;
    }
}

TEST(ReportReading, ATornTailIsLeftOutAndTheRecordsBeforeItRead) {
    const std::string whole = edition_bytes(2, {{}, {.nro = "22 ", .prob = "6", .pontuacao = "0"}});
    // The tail is the first 40 bytes of a good record, as an interrupted write would leave it. It
    // must neither be counted as a third trial nor make the file refused.
    const class_results r = class_of({{"histori2.dat", whole + whole.substr(0, 40)}});
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].trials, 2u);
    EXPECT_EQ(r.files[0].torn_tail, 40u);
    ASSERT_EQ(r.pupils.size(), 2u);
    EXPECT_EQ(r.pupils[1].number, "22");
    EXPECT_EQ(r.pupils[1].kept[0].problem, 6);
    // The stored result "0" is what marks a plant that did not grow; the quantities here are the
    // defaults, which elsewhere give 7.312 m.
    EXPECT_FALSE(r.pupils[1].kept[0].grew);

    // Less than one record in all. These bytes would not pass as fields, so this also shows that a
    // tail is not checked, only measured.
    const class_results only_tail = class_of({{"histori1.dat", std::string(50, 'x')}});
    EXPECT_EQ(only_tail.trials, 0u);
    EXPECT_EQ(only_tail.files[0].torn_tail, 50u);
}

TEST(ReportReading, RecordsThatDoNotFitTheEditionAreRefusedNamingTheFile) {
    std::string unterminated = edition_bytes(1, {{}});
    // The name field starts at byte 4 and is 36 bytes wide. Filling all of it removes its
    // terminator while the record keeps its length.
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
        // A name that is not UTF-8 is shown with its bytes escaped.
        {"pc\xE9/histori1.dat", unterminated, "pc\\xe9/histori1.dat: not a history file"},
    };
    for (const auto &c : cases) {
        const std::string said = refusal(c.name, c.bytes);
        // A search backwards from position 0 can match only at the very start, so the message must
        // begin with the shown name of the file.
        EXPECT_EQ(said.rfind(escaped_utf8(c.name) + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST(ReportReading, AFileIsRefusedAtItsFirstBadRecordWithoutReadingTheRest) {
    // Zeros, as a sparse file or a device would give them: the first record has no problem.
    const std::string zeros(64 << 20, '\0');
    std::size_t requested = 0;
    class_results r;
    start_class(r, "", 0);
    // The reader adds up the sizes asked for, not those delivered, so a single request for the
    // whole 64 MiB would fail the limit of 1 MiB too.
    const std::string said = add_history(r, file_named("histori1.dat"), reader_of(zeros, &requested));
    EXPECT_NE(said.find("record 1: the problem \"\" is not 1 to 6"), std::string::npos) << said;
    EXPECT_LE(requested, std::size_t{1} << 20);
}

TEST(ReportClass, TheMarksComeFromTheTrueHeightAsTheScreenShowedThem) {
    // Problem 1 of growsim2: 7.760018 m is stored as "7.760m" and beat the world record on the
    // screen; 3.999507 m is stored as "4.000m" and was drawn without a flower head.
    const std::vector<named_bytes> files = {
        {"histori2.dat",
         edition_bytes(2, {{.a = "0", .b = "48", .c = "0.17312", .pontuacao = "7.760m"},
                           {.a = "0", .b = "1", .c = "0.17343", .pontuacao = "4.000m"},
                           {.a = "0.002", .b = "0", .c = "0", .pontuacao = "0"},
                           {.a = ".", .b = "50.", .c = ".1", .pontuacao = "7.312m"}})}};
    const class_results r = class_of(files);
    // All four trials have the default number and name, so they belong to one pupil and are kept
    // in file order.
    const std::vector<class_trial> &t = r.pupils[0].kept;
    ASSERT_EQ(t.size(), 4u);
    const struct {
        double height;
        const char *metres, *result;
        bool grew, flower, beat_record;
    } expected[] = {
        {7.760018, "7.760", "7.760m", true, true, true},
        {3.999507, "4.000", "4.000m", true, false, false},
        {0.6275, "0.627", "0", false, false, false},  // wilted, and its true height kept
        {7.312326, "7.312", "7.312m", true, true, false},  // "." is 0, "50." is 50
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The expected heights are written to six decimals, so half of the last one is the widest
        // difference that rounding them can explain.
        EXPECT_NEAR(t[i].height, expected[i].height, 5e-7) << i;
        EXPECT_EQ(metres_text(t[i].height), expected[i].metres) << i;
        EXPECT_STREQ(t[i].result, expected[i].result) << i;
        EXPECT_EQ(t[i].grew, expected[i].grew) << i;
        EXPECT_EQ(t[i].flower, expected[i].flower) << i;
        // Marks taken from the stored text would be wrong here: "4.000m" would hide that 3.999507
        // is below 4, and "7.760m" would hide the last digits of 7.760018.
        EXPECT_EQ(t[i].beat_record, expected[i].beat_record) << i;
    }
    // One trial of the four is enough to set the pupil's mark, while wilted counts trials and
    // finds only the one stored as "0".
    EXPECT_TRUE(r.pupils[0].beat_record);
    EXPECT_EQ(r.pupils[0].wilted, 1u);
}

TEST(ReportClass, PupilsAndProblemsAreSummedAcrossFiles) {
    const std::vector<named_bytes> files = {
        {"a/histori1.dat",
         edition_bytes(1, {{.nro = "12 ", .nome = "Rui", .a = "0.002", .b = "0", .c = "0", .pontuacao = "0"},
                           {.nro = "2  ", .nome = "Eva", .a = "0", .b = "57", .c = "0.19", .pontuacao = "7.877m"},
                           {.nro = "12 ", .nome = "Rui", .a = "0", .b = "57", .c = "0.19", .pontuacao = "7.877m"},
                           {.nro = "   ", .nome = "", .prob = "1A"}})},
        {"b/histori2.dat",
         edition_bytes(2, {{.nro = "12 ", .nome = "Rui", .prob = "5", .pontuacao = "0"},
                           {.nro = "12 ", .nome = "Rute"}})},
    };
    const class_results r = class_of(files);
    // Report order: by number, then name; no number last.
    std::vector<std::string> names;
    for (uint32_t i : r.pupil_order) names.push_back(r.pupils[i].name);
    // Numbers are compared as numbers: as text, "12" would come before "2". Rui and Rute share
    // number 12 and remain two pupils, because the name is part of who a pupil is.
    EXPECT_EQ(names, (std::vector<std::string>{"Eva", "Rui", "Rute", ""}));

    const pupil_results &rui = r.pupils[r.pupil_order[1]];
    // Two trials from the first file and one from the second, under the same number and name.
    EXPECT_EQ(rui.trials, 3u);
    // Problems are kept apart by edition as well as by number, so problem 1 of one edition is
    // never added to problem 1 of the other.
    ASSERT_EQ(rui.problems.size(), 2u);
    EXPECT_EQ(rui.problems[0].edition, 1);
    EXPECT_EQ(rui.problems[0].best_at, 2u);  // his second trial of problem 1
    EXPECT_EQ(rui.problems[1].edition, 2);
    EXPECT_EQ(rui.problems[1].problem, 5);
    EXPECT_EQ(rui.best_edition, 1);

    // Problem 1 of growsim1: the best, 7.877m, reached by Eva in one trial, then Rui in two.
    const problem_summary &first = r.problems[0];
    // Rui's two, Eva's one and the one with problem "1A", which counts under problem 1. Rute's
    // trial is of problem 1 too, but in the second edition, so it is not among them.
    EXPECT_EQ(first.trials, 4u);
    EXPECT_EQ(first.pupils, 3u);
    EXPECT_EQ(first.wilted, 1u);
    // The nameless pupil is missing here: the default quantities give 7.312 m, below the best.
    ASSERT_EQ(first.reachers.size(), 2u);
    EXPECT_EQ(r.pupils[first.reachers[0].pupil].name, "Eva");
    EXPECT_EQ(first.reachers[0].trials, 1u);
    EXPECT_EQ(r.pupils[first.reachers[1].pupil].name, "Rui");
    EXPECT_EQ(first.reachers[1].trials, 2u);

    // Every trial again, in file order, each "Ensaio" the pupil's own count across the files.
    const std::vector<class_trial> trials = every_trial(r, files);
    ASSERT_EQ(trials.size(), 6u);
    EXPECT_EQ(trials[4].file, 1u);
    // The file index counts from 0 but the place within a file from 1, so this is the first trial
    // of the second file.
    EXPECT_EQ(trials[4].place, 1u);
    EXPECT_EQ(trials[4].ensaio, 3u);  // Rui's third
    EXPECT_TRUE(trials[3].at_random);
}

TEST(ReportClass, AFileThatChangedSinceItWasReadIsNotReplayed) {
    const std::string bytes = edition_bytes(1, {{}, {}});
    const class_results r = class_of({{"histori1.dat", bytes}});
    // The second variant has the same length as the file that was read and differs only in one
    // name, so comparing sizes would not be enough to notice it.
    const std::string shorter = bytes.substr(0, 77), other = edition_bytes(1, {{.nome = "Eva"}, {}});
    for (const std::string *now : {&shorter, &other}) {
        const std::vector<block_reader> readers = {reader_of(*now)};
        EXPECT_NE(replay_trials(r, readers, [](const class_trial &) {}).find("changed"),
                  std::string::npos);
    }
}

TEST(ReportTexts, HeightsQuantitiesAndNamesAreWrittenSafely) {
    const struct {
        double height;
        char mark;
        const char *text;
    } heights[] = {{7.760018, '.', "7.760"}, {1.6275, ',', "1,627"}, {-7.0302971, '.', "-7.030"},
                   {-0.0004, '.', "0.000"},  {-4999998.372, ',', "-4999998,372"}};
    // -0.0004 rounds to zero and must lose its sign, and 1.6275 ends in 7 because its double lies
    // just below the half.
    for (const auto &h : heights) EXPECT_EQ(metres_text(h.height, h.mark), h.text) << h.height;

    const struct {
        const char *typed, *comma;
    } quantities[] = {{"0.17312", "0,17312"}, {".5", "0,5"}, {"5.", "5"}, {".", "0"}, {"", "0"},
                      {"007", "007"}};
    // A bare point gains or loses what a number needs: ".5" gets a zero before it, "5." drops the
    // point, and "." or nothing is 0. Leading zeros stay as typed.
    for (const auto &q : quantities) EXPECT_EQ(quantity_number_text(q.typed, ','), q.comma) << q.typed;

    // Where a hex escape is followed by a character that is itself a hex digit, the literal is
    // split in two; otherwise the escape would take in that digit.
    const struct {
        const char *bytes, *shown;
    } names[] = {{"turma/histori1.dat", "turma/histori1.dat"},
                 {"Jo\xC3\xA3o", "Jo\xC3\xA3o"},                     // UTF-8 stays
                 {"pc\xE9l\xE8ve", "pc\\xe9l\\xe8ve"},              // Latin-1 bytes escaped
                 {"a\nb\x1b[2J", "a\\x0ab\\x1b[2J"},                // controls escaped
                 {"\xC0\xAF\xED\xA0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},  // overlong, surrogate
                 {"\xC2\x9B" "1m", "\\xc2\\x9b1m"},                 // a C1 control
                 {"\xF0\x9F\x8C\xB1", "\xF0\x9F\x8C\xB1"}};
    for (const auto &n : names) EXPECT_EQ(escaped_utf8(n.bytes), n.shown) << n.bytes;
}

TEST(ReportCsv, EveryNumberCellHasTheStylesDecimalMarkAndTextsAreGuarded) {
    const std::vector<named_bytes> files = {
        {"histori1.dat",
         edition_bytes(1, {{.nome = "=HYPERLINK(1)", .a = "0.002", .b = "0", .c = "0", .pontuacao = "0"},
                           {.nome = "Rui; S\xA0"},
                           {.nome = "-1", .a = "0.5", .b = "100", .c = "0", .prob = "6", .pontuacao = "0"},
                           {.nome = "a\"b"}})}};
    const std::string comma = csv_of(files, csv_comma);
    // A text that a spreadsheet could take for a formula gets an apostrophe in front and is
    // quoted.
    EXPECT_NE(comma.find(",\"'=HYPERLINK(1)\","), std::string::npos);
    EXPECT_NE(comma.find(",\"'-1\","), std::string::npos);
    // A semicolon is plain text when commas separate the cells, so this name needs no quotes; the
    // semicolon style below has to quote the same name.
    EXPECT_NE(comma.find(",Rui; S\xC3\xA1,"), std::string::npos);  // cp437 0xA0 is á
    EXPECT_NE(comma.find(",\"a\"\"b\","), std::string::npos);
    EXPECT_NE(comma.find(",0.002,0,0,0,0.627,não,não\r\n"), std::string::npos);
    // The apostrophe is for texts only. A negative height begins with a minus like the name "-1",
    // but it must remain a number.
    EXPECT_NE(comma.find(",0.5,100,0,0,-7.030,não,não\r\n"), std::string::npos);  // no apostrophe
    const std::string semicolon = csv_of(files, csv_semicolon);
    EXPECT_NE(semicolon.find(";\"Rui; S\xC3\xA1\";"), std::string::npos);
    // The stored result keeps its point, being the text from the record, while the quantities and
    // the height beside it take the style's comma.
    EXPECT_NE(semicolon.find(";0;50;0,1;7.312m;7,312;sim;não\r\n"), std::string::npos);
    EXPECT_NE(semicolon.find(";0,002;0;0;0;0,627;"), std::string::npos);
}

TEST(ReportHtml, TheReportIsSelfContainedAndEscapesWhatPupilsTyped) {
    const class_results r = class_of(
        {{"<b>/histori1.dat",
          edition_bytes(1, {{.nome = "<script>alert(1)</script>"}, {.nome = "A&B"}})}});
    const std::string page = page_of(r);
    // Each of these would let the page run or fetch something. The first pupil's name holds
    // "<script" as typed, so the same loop fails if a name gets through unescaped.
    for (const char *loaded : {"<script", "src=", "href=", "url(", "@import", "<link"})
        EXPECT_EQ(page.find(loaded), std::string::npos) << loaded;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("A&amp;B"), std::string::npos);
    // Folder names come from outside as well, so the file's shown name is escaped like those of
    // the pupils.
    EXPECT_NE(page.find("&lt;b&gt;/histori1.dat: edição 1 (growsim1), 2 ensaios"), std::string::npos);
    EXPECT_NE(page_of(class_of({})).find("Os ficheiros não têm nenhum ensaio."), std::string::npos);

    // Three bytes behind one whole record: the page has to mention the incomplete record and still
    // count a single trial, in the singular.
    const class_results torn = class_of({{"histori2.dat", edition_bytes(2, {{}}) + "7  "}});
    EXPECT_NE(page_of(torn).find("1 ensaio, um registo incompleto no fim ignorado"),
              std::string::npos);
}

TEST(ReportHtml, ALargeClassKeepsThePageSmall) {
    // One pupil with a hundred times the trials the page shows: the page names the rest and is
    // no larger than with the trials it shows.
    std::vector<trial_texts> many(page_trials_per_pupil * 100, trial_texts{});
    const std::vector<trial_texts> shown(page_trials_per_pupil, trial_texts{});
    const std::string large = page_of(class_of({{"histori1.dat", edition_bytes(1, many)}}));
    const std::string small = page_of(class_of({{"histori1.dat", edition_bytes(1, shown)}}));
    // 100 times 100 trials are 10000; the page shows 100, so it must say that 9900 are left to the
    // CSV.
    EXPECT_NE(large.find("Esta página mostra os primeiros 100 ensaios; mais 9900 estão no CSV"),
              std::string::npos);
    // The margin leaves room for the sentence about the rest and for longer counts, but not for
    // thousands of further rows.
    EXPECT_LT(large.size(), small.size() + 1000);
}

}  // namespace
