// Whole sessions of the built programs, played headless with key scripts in fresh folders that
// hold only the shipped data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using test_support::key_read;

// Where the build put the programs, and the shipped data.
const char *const program_dir = GROWSIM_DIR;

using bytes = std::vector<unsigned char>;

bytes read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The place of the first key read at or after `from` that gave `character`; keys.size() when
// none did.
std::size_t index_of_key(const std::vector<key_read> &keys, int character, std::size_t from = 0) {
    for (std::size_t i = from; i < keys.size(); ++i)
        if (keys[i].character == character) return i;
    return keys.size();
}

struct session {
    fs::path dir;
    int status = -1;
    std::string output;
    std::vector<test_support::event> events;

    bytes file(const char *name) const { return read_file(dir / name); }
    std::vector<key_read> keys() const { return test_support::keys_read(events); }
    // The events between the n-th key read and the next one, the program's waits for a key aside.
    std::vector<std::string> after_key(std::size_t n) const {
        std::vector<std::string> out;
        std::size_t seen = 0;
        for (const auto &e : events) {
            bool is_key = e.name == "key";
            if (is_key && seen++ == n + 1) break;
            if (seen == n + 1 && !is_key && e.name != "wait")
                out.push_back(e.fields.empty() ? e.name : e.name + " " + e.fields);
        }
        return out;
    }
};

class GrowsimSession : public ::testing::Test {
protected:
    // A fresh folder with the shipped data, plus any files a test lays there first. Named
    // after the process too, so that test runs side by side never share one.
    fs::path fresh_folder(const std::string &suffix = "") {
        fs::path dir = test_support::fresh_folder(
            "verdanto-session-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix);
        for (const auto &f : fs::directory_iterator(fs::path(VERDANTO_DATA_DIR)))
            if (f.is_regular_file()) fs::copy_file(f.path(), dir / f.path().filename());
        dirs_.push_back(dir);
        return dir;
    }
    session play(const char *program, const std::string &keys, const fs::path &dir,
                 const std::string &adapter = "vga") {
        const test_support::finished_program run = test_support::run_headless(
            fs::path(program_dir) / program, dir, keys, {"VERDANTO_ADAPTER=" + adapter});
        if (run.status < 0) ADD_FAILURE() << "could not run " << program;
        return {dir, run.status, run.output, run.events};
    }
    session play(const char *program, const std::string &keys) {
        return play(program, keys, fresh_folder());
    }
    void TearDown() override {
        if (!HasFailure())
            for (const auto &d : dirs_) fs::remove_all(d);
    }
    std::vector<fs::path> dirs_;
};

// One history record of either edition, every byte behind a terminator zero.
bytes record(int edition, const char *nro, const char *nome, const char *a, const char *b,
             const char *c, const char *prob, const char *pontuacao) {
    std::size_t prob_width = edition == 1 ? 3 : 2;
    bytes r(4 + 36 + 8 * 3 + prob_width + 10, 0);
    auto put = [&](std::size_t at, const char *text) {
        std::memcpy(&r[at], text, std::strlen(text));
    };
    put(0, nro);
    put(4, nome);
    put(40, a);
    put(48, b);
    put(56, c);
    put(64, prob);
    put(64 + prob_width, pontuacao);
    return r;
}

bytes concat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string field(const bytes &data, std::size_t at) {
    return std::string(reinterpret_cast<const char *>(&data.at(at)));
}

// A score file of five places.
void write_scores(const fs::path &path, std::vector<std::pair<const char *, const char *>> places) {
    bytes out(250, 0);
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::memcpy(&out[i * 50 + 4], places[i].first, std::strlen(places[i].first));
        std::memcpy(&out[i * 50 + 40], places[i].second, std::strlen(places[i].second));
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(out.data()), 250);
}

// intro: Enter skips the introduction; the first edition then shows its score table.
const std::string e1_start = "Enter Space ";
const std::string e2_start = "Enter ";
const std::string quit = " S S";

TEST_F(GrowsimSession, FirstStartCreatesTheFilesAndOpensOnTheEditionsChoice) {
    // Enter on the menu at once: the first edition draws a problem, the second runs "1".
    session one =
        play("growsim1",
             e1_start + "Enter \"5\" Enter \"Ana\" Enter Enter Enter Enter x N Space Space" + quit);
    EXPECT_EQ(one.status, 0) << one.output;
    bytes h1 = one.file("histori1.dat");
    ASSERT_EQ(h1.size(), 77u);
    std::string prob = field(h1, 64);
    EXPECT_TRUE(prob.size() == 2 && prob[0] >= '1' && prob[0] <= '6' && prob[1] == 'A') << prob;
    EXPECT_EQ(one.file("flor.pic").size(), 250u);

    session two =
        play("growsim2", e2_start + "Enter \"5\" Enter \"Ana\" Enter Enter Enter Enter N" + quit);
    EXPECT_EQ(two.status, 0) << two.output;
    EXPECT_EQ(two.file("histori2.dat"), record(2, "5  ", "Ana", "0", "0", "0", "1", "1.627m"));
    EXPECT_FALSE(fs::exists(two.dir / "flor.pic"));

    session untouched = play("growsim1", e1_start + "S S");
    EXPECT_EQ(untouched.status, 0);
    EXPECT_EQ(untouched.file("histori1.dat").size(), 0u);
    EXPECT_EQ(untouched.file("flor.pic").size(), 0u);
}

// Three trials of problem 1: all fields empty, one field repeated, a wilted plant.
TEST_F(GrowsimSession, ShortSessionWritesExactHistoryBytesInBothEditions) {
    const std::string trials = "\"42\" Enter \"Ana\" Enter "
                               "Enter Enter Enter %1 S "
                               "Enter \"50\" Enter \".1\" Enter %1 S "
                               "\"0.02\" Enter Enter Enter N ";
    auto with = [&](std::string keys, const std::string &announce) {
        for (std::size_t at; (at = keys.find("%1")) != std::string::npos;)
            keys.replace(at, 2, announce);
        return keys;
    };
    bytes want1 = concat({record(1, "42 ", "Ana", "0", "0", "0", "1", "1.627m"),
                          record(1, "42 ", "Ana", "0", "50", ".1", "1", "7.312m"),
                          record(1, "42 ", "Ana", "0.02", "50", ".1", "1", "0")});
    session one = play("growsim1", e1_start + "Space Enter " + with(trials, "x") + "Space" + quit);
    EXPECT_EQ(one.status, 0) << one.output;
    EXPECT_EQ(one.file("histori1.dat"), want1);

    bytes want2 = concat({record(2, "42 ", "Ana", "0", "0", "0", "1", "1.627m"),
                          record(2, "42 ", "Ana", "0", "50", ".1", "1", "7.312m"),
                          record(2, "42 ", "Ana", "0.02", "50", ".1", "1", "0")});
    session two = play("growsim2", e2_start + "Enter " + with(trials, "") + quit);
    EXPECT_EQ(two.status, 0) << two.output;
    EXPECT_EQ(two.file("histori2.dat"), want2);

    // A second run appends behind the first.
    session again = play("growsim2", e2_start + "Enter " + with(trials, "") + quit, two.dir);
    EXPECT_EQ(again.file("histori2.dat"), concat({want2, want2}));
}

TEST_F(GrowsimSession, EveryAdapterWritesTheSameHistory) {
    // The screens are laid out for 640 x 480; smaller and larger devices clip or leave room,
    // and the files do not depend on them.
    const std::string keys =
        "Enter \"7\" Enter \"Rui\" Enter \"70\" Enter \".2\" Enter \"0\" Enter x S "
        "Enter Enter Enter x N Space" +
        quit;
    for (const char *adapter :
         {"vga", "cga", "mcga", "ega", "ega64", "egamono", "ibm8514", "herc", "att400", "pc3270"}) {
        session s = play("growsim1", e1_start + "Space Space Space " + keys, fresh_folder(adapter),
                         adapter);
        EXPECT_EQ(s.status, 0) << adapter << ": " << s.output;
        EXPECT_EQ(s.file("histori1.dat"),
                  concat({record(1, "7  ", "Rui", "70", ".2", "0", "3", "7.807m"),
                          record(1, "7  ", "Rui", "70", ".2", "0", "3", "7.807m")}))
            << adapter;
        EXPECT_EQ(s.file("flor.pic").size(), 250u) << adapter;
    }
}

TEST_F(GrowsimSession, NewWorldRecordIsCelebratedForFiveSeconds) {
    // Problem 3 twice with 70, 0.2, 0: the first beats 7.76, the second only equals the new
    // record, so the difference between their durations is the celebration.
    session s = play("growsim2", e2_start +
                                     "Space Space Enter \"7\" Enter \"Rui\" Enter "
                                     "\"70\" Enter \".2\" Enter \"0\" Enter S Enter Enter Enter N" +
                                     quit);
    EXPECT_EQ(s.status, 0) << s.output;
    bytes h = s.file("histori2.dat");
    ASSERT_EQ(h.size(), 152u);
    EXPECT_EQ(field(h, 66), "7.807m");
    EXPECT_EQ(field(h, 76 + 66), "7.807m");
    EXPECT_EQ(field(h, 64), "3");

    auto keys = s.keys();
    // Each trial ends with the Enter of its third quantity, then the answer to the retry
    // question: S after the first, N after the second.
    ASSERT_GE(keys.size(), 25u);
    const std::size_t first_answer = index_of_key(keys, 'S');
    const std::size_t second_answer = index_of_key(keys, 'N', first_answer);
    ASSERT_LT(second_answer, keys.size());
    const std::size_t first_c = first_answer - 1, second_c = second_answer - 1;
    ASSERT_EQ(keys[first_c].character, 13);
    ASSERT_EQ(keys[second_c].character, 13);
    ASSERT_EQ(keys[first_answer].character, 'S');
    ASSERT_EQ(keys[second_answer].character, 'N');
    long with_record = keys[first_answer].tick - keys[first_c].tick;
    long without = keys[second_answer].tick - keys[second_c].tick;
    EXPECT_EQ(without, 134) << "a 7.807 m plant: a stem of 134 rows of a tick each";
    EXPECT_EQ(with_record - without, 5 * (11 + 8)) << "five times 0.6 s shown and 0.4 s blank";
}

TEST_F(GrowsimSession, WiltedPlantScoresZeroAndIsNotOffered) {
    session s = play(
        "growsim1",
        e1_start + "Space Enter \"3\" Enter \"Ze\" Enter \"1\" Enter Enter Enter N Space" + quit);
    EXPECT_EQ(s.status, 0) << s.output;
    bytes h = s.file("histori1.dat");
    ASSERT_EQ(h.size(), 77u);
    EXPECT_EQ(field(h, 67), "0");
    EXPECT_EQ(s.file("flor.pic").size(), 0u) << "the table was not saved";

    auto keys = s.keys();
    const std::size_t answer = index_of_key(keys, 'N');  // after the third quantity's Enter
    ASSERT_LT(answer, keys.size());
    const std::size_t last_c = answer - 1;
    ASSERT_EQ(keys[last_c].character, 13);
    ASSERT_EQ(keys[answer].character, 'N');
    EXPECT_EQ(keys[answer].tick - keys[last_c].tick, 20 + 5 * 10)
        << "20 stem rows and five wilting phases";
}

TEST_F(GrowsimSession, RandomProblemEndsWithItsClosingScreen) {
    session s = play("growsim1", e1_start +
                                     "Enter \"1\" Enter \"Eva\" Enter Enter Enter Enter x S "
                                     "Enter Enter Enter x N q Up Space Space" +
                                     quit);
    EXPECT_EQ(s.status, 0) << s.output;
    bytes h = s.file("histori1.dat");
    ASSERT_EQ(h.size(), 154u);
    std::string prob = field(h, 64);
    EXPECT_EQ(prob.size(), 2u);
    EXPECT_EQ(prob[1], 'A');
    EXPECT_EQ(field(h, 77 + 64), prob) << "every trial of the run holds the drawn problem";

    // Keys: Enter Space Enter 1 Enter E v a Enter, trial 1 (3 keys, x, S), trial 2 (3, x, N), q, Space.
    auto keys = s.keys();
    const std::size_t q_key = index_of_key(keys, 'q');
    ASSERT_GT(keys.size(), q_key + 1);
    EXPECT_EQ(keys[q_key].character, 'q');
    EXPECT_EQ(s.after_key(q_key), std::vector<std::string>{"bell"})
        << "the bell for a key other than Space";
    EXPECT_EQ(keys[q_key + 1].character, 0) << "the Up arrow";
    EXPECT_EQ(s.after_key(q_key + 1), std::vector<std::string>{"bell"});
    EXPECT_EQ(keys[q_key + 2].character, ' ');
}

TEST_F(GrowsimSession, IdentificationTakesThreeDigitsAndAFullName) {
    // Enter before any digit and a fourth digit are refused with the tone; a name of 37
    // characters keeps 35, the two further keys refused with the bell.
    const std::string long_name = "Maria da Conceicao Pereira dos Santos";
    session s =
        play("growsim2", e2_start + "Enter Enter \"1234\" Enter \"" + long_name +
                             "\" Enter Enter Enter Enter N "
                             "Enter \"45\" Backspace \"6\" Enter \"Bo\" Enter Enter Enter Enter N" +
                             quit);
    EXPECT_EQ(s.status, 0) << s.output;
    bytes h = s.file("histori2.dat");
    ASSERT_EQ(h.size(), 152u);
    EXPECT_EQ(field(h, 0), "123");
    EXPECT_EQ(field(h, 4), long_name.substr(0, 35));
    EXPECT_EQ(field(h, 76), "46 ") << "the previous pupil's number does not show through";
    EXPECT_EQ(field(h, 76 + 4), "Bo");
    int tones = 0;
    for (const auto &e : s.events) tones += e.name == "tone" && e.fields == "1000 100";
    EXPECT_EQ(tones, 2);
    EXPECT_EQ(test_support::count_events(s.events, "bell"), 2);
}

TEST_F(GrowsimSession, SecondEditionIgnoresAoAcaso) {
    // Six steps from "1" reach "Ao Acaso"; Enter there shows the menu again.
    session s = play("growsim2", e2_start + "Space Space Space Space Space Space Enter" + quit);
    EXPECT_EQ(s.status, 0) << s.output;
    EXPECT_EQ(s.file("histori2.dat").size(), 0u);
}

TEST_F(GrowsimSession, QuitQuestionAnsweredNoThenYes) {
    session s = play("growsim2",
                     e2_start + "S N Enter \"1\" Enter \"Al\" Enter Enter Enter Enter N" + quit);
    EXPECT_EQ(s.status, 0) << s.output;
    EXPECT_EQ(s.file("histori2.dat").size(), 76u) << "N went back to the menu";
}

TEST_F(GrowsimSession, AfterNTheMenuIsAsItWasBeforeTheQuitQuestionOnEveryAdapter) {
    // The question and the legend are blanked in bands around their texts: every glyph,
    // the "/" of "S/N" and the cedilla of "ESPAÇOS" included, must lie inside them.
    for (const char *adapter :
         {"vga", "cga", "mcga", "ega", "ega64", "egamono", "ibm8514", "herc", "att400", "pc3270"}) {
        session s = play("growsim1", e1_start + "@snap before.png S N @snap after.png" + quit,
                         fresh_folder(adapter), adapter);
        EXPECT_EQ(s.status, 0) << adapter << ": " << s.output;
        ASSERT_FALSE(s.file("before.png").empty()) << adapter;
        EXPECT_EQ(s.file("after.png"), s.file("before.png")) << adapter;
    }
}

TEST_F(GrowsimSession, TheNextTrialStartsOnTheScreenOfTheFirstOnEveryAdapter) {
    // The plant, the quantities, the verdict and the retry question, whose "(S/N)" reaches
    // below the baseline and above the capitals, are all taken away before the next trial.
    for (const char *adapter :
         {"vga", "cga", "mcga", "ega", "ega64", "egamono", "ibm8514", "herc", "att400", "pc3270"}) {
        session s = play("growsim2",
                         e2_start +
                             "Enter \"5\" Enter \"Ana\" Enter @snap first.png "
                             "\"0.02\" Enter \"50\" Enter \".1\" Enter S @snap next.png "
                             "Enter Enter Enter N" +
                             quit,
                         fresh_folder(adapter), adapter);
        EXPECT_EQ(s.status, 0) << adapter << ": " << s.output;
        ASSERT_FALSE(s.file("first.png").empty()) << adapter;
        EXPECT_EQ(s.file("next.png"), s.file("first.png")) << adapter;
    }
}

TEST_F(GrowsimSession, AnExtendedKeyOnTheScoreScreensIsOneKey) {
    // Delete sends 0 and then its scan code 83, the code of "S": on the announcement neither
    // half may answer the retry question, on the score table after a problem neither may open
    // the menu's quit question.
    const std::string trial = e1_start + "Space Enter \"4\" Enter \"Lu\" Enter Enter Enter Enter ";
    session by_x = play("growsim1", trial + "x N Space @snap menu.png", fresh_folder("-x"));
    session by_delete = play("growsim1", trial + "Del N Del @snap menu.png", fresh_folder("-del"));
    ASSERT_FALSE(by_x.file("menu.png").empty());
    EXPECT_EQ(by_delete.file("menu.png"), by_x.file("menu.png")) << "the menu, and no question";
    EXPECT_EQ(by_delete.file("histori1.dat"), record(1, "4  ", "Lu", "0", "0", "0", "1", "1.627m"));
}

TEST_F(GrowsimSession, ScoreTableTiesAndNearTiesDoNotEnter) {
    fs::path dir = fresh_folder();
    write_scores(
        dir / "flor.pic",
        {{"Ana", "7.800"}, {"Bia", "7.312"}, {"Cid", "7.000"}, {"Dan", "6.000"}, {"Eli", "1.627"}});
    // 1.6275 (the double just below) is 1.627 at three decimals: equal to the fifth place, no
    // announcement. 7.312 equals place 2 and goes behind it, with an announcement key.
    session s = play("growsim1",
                     e1_start +
                         "Space Enter \"9\" Enter \"Rui\" Enter Enter Enter Enter S "
                         "Enter \"50\" Enter \".1\" Enter x N Space" +
                         quit,
                     dir);
    EXPECT_EQ(s.status, 0) << s.output;
    bytes table = s.file("flor.pic");
    ASSERT_EQ(table.size(), 250u);
    std::vector<std::string> names, scores;
    for (int i = 0; i < 5; ++i) {
        names.push_back(field(table, i * 50 + 4));
        scores.push_back(field(table, i * 50 + 40));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Bia", "Rui", "Cid", "Dan"}));
    EXPECT_EQ(scores, (std::vector<std::string>{"7.800", "7.312", "7.312", "7.000", "6.000"}));
    EXPECT_EQ(field(table, 100), "9  ");
    for (int i = 0; i < 5; ++i)
        for (std::size_t at = i * 50 + 4 + names[i].size();
             at < static_cast<std::size_t>(i * 50 + 40); ++at)
            ASSERT_EQ(table[at], 0) << "byte " << at << " behind a name";
}

TEST_F(GrowsimSession, ScoreFileThatCannotBeOpenedStopsBeforeGraphics) {
    fs::path dir = fresh_folder();
    fs::create_directory(dir / "flor.pic");
    session s = play("growsim1", "Enter", dir);
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.output.find("flor.pic"), std::string::npos) << s.output;
    EXPECT_TRUE(fs::is_directory(dir / "flor.pic"));
}

TEST_F(GrowsimSession, EndedFromOutsideAFinishedTrialIsKept) {
    // The script runs out at the retry question: the trial is written with its problem.
    session at_question =
        play("growsim2", e2_start + "Enter \"4\" Enter \"Lu\" Enter Enter Enter Enter");
    EXPECT_EQ(at_question.status, 3);
    EXPECT_EQ(at_question.file("histori2.dat"),
              record(2, "4  ", "Lu", "0", "0", "0", "1", "1.627m"));

    // At the score announcement of the first edition: the trial and the whole table are kept.
    session at_announcement =
        play("growsim1", e1_start + "Space Enter \"4\" Enter \"Lu\" Enter Enter Enter Enter");
    EXPECT_EQ(at_announcement.status, 3);
    EXPECT_EQ(at_announcement.file("histori1.dat"),
              record(1, "4  ", "Lu", "0", "0", "0", "1", "1.627m"));
    EXPECT_EQ(at_announcement.file("flor.pic").size(), 250u);

    // While the quantities are typed: nothing is written.
    session typing = play("growsim2", e2_start + "Enter \"4\" Enter \"Lu\" Enter Enter \"5\"");
    EXPECT_EQ(typing.status, 3);
    EXPECT_EQ(typing.file("histori2.dat").size(), 0u);
}

TEST_F(GrowsimSession, RealWindowWritesTheSameHistoryAsHeadless) {
    const std::string keys =
        e2_start + "Enter \"42\" Enter \"Ana\" Enter Enter Enter Enter N" + quit;
    session headless = play("growsim2", keys);
    ASSERT_EQ(headless.status, 0) << headless.output;

    fs::path dir = fresh_folder();
    std::string command = std::string("'") + TEST_SOURCE_DIR + "/window_session.sh' '" +
                          program_dir + "/growsim2' '" + dir.string() + "' > '" +
                          (dir / "xvfb.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the virtual display could not be used";
    int status = -1;
    std::ifstream(dir / "status.txt") >> status;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir / "histori2.dat"), headless.file("histori2.dat"));
    EXPECT_EQ(headless.file("histori2.dat"), record(2, "42 ", "Ana", "0", "0", "0", "1", "1.627m"));
}

// The X server stopped in the middle of a second trial (a session logged out, a remote
// desktop dropped): the program ends at once as for a closed window, with a line on stderr and
// the status of a display that cannot be opened, and the finished trial is in the history.
TEST_F(GrowsimSession, RealWindowWhoseDisplayGoesAwayEndsWithTheFinishedTrialKept) {
    session headless = play("growsim2", e2_start +
                                            "Enter \"42\" Enter \"Ana\" Enter Enter Enter "
                                            "Enter N" +
                                            quit);
    fs::path dir = fresh_folder();
    std::string command = std::string("'") + TEST_SOURCE_DIR + "/window_session.sh' '" +
                          program_dir + "/growsim2' '" + dir.string() + "' display-gone > '" +
                          (dir / "xvfb.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the virtual display could not be used";
    int status = -1, gone_ms = -1, cpu_ms = -1;
    std::ifstream(dir / "status.txt") >> status;
    std::ifstream(dir / "gone_ms.txt") >> gone_ms;
    std::ifstream(dir / "gone_cpu_ms.txt") >> cpu_ms;
    EXPECT_EQ(status, 1);
    bytes output = read_file(dir / "output.txt");
    EXPECT_EQ(std::string(output.begin(), output.end()), "window backend: the display went away\n");
    // Ending at once takes some 50 ms; the bound only tells an end from a program left waiting
    // for a display that will not come back, with room for a loaded machine.
    EXPECT_LT(gone_ms, 5000) << "the program did not end once the display went away";
    EXPECT_LE(cpu_ms, 50) << "in " << gone_ms << " ms";
    EXPECT_EQ(read_file(dir / "histori2.dat"), headless.file("histori2.dat"));
}

}  // namespace
