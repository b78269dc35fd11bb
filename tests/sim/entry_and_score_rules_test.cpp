// The rules of the number field and of the score table, without a screen.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sim/quantity_field.h"
#include "sim/score_table.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string typed(const char *keys, int16_t max_length = 7) {
    char text[16] = {};
    number_entry entry{text, max_length, 0, false};
    for (const char *k = keys; *k != '\0'; ++k) apply_entry_key(entry, *k == 'b' ? '\b' : *k);
    return text;
}

TEST(TrialNumberField, EditingRules) {
    struct {
        const char *keys;
        const char *text;
    } cases[] = {
        {"12.5", "12.5"},
        {"1.2.3", "1.23"},        // a second full stop is dropped
        {"1.b.5", "1.5"},         // removing the full stop allows another one
        {"12345678", "1234567"},  // an eighth character is dropped
        {"123456.", "123456."},   // the full stop counts towards the length
        {"1234567.", "1234567"},
        {"b", ""},  // backspace on an empty text does nothing
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(typed(c.keys), c.text) << "keys " << c.keys;
}

TEST(TrialNumberField, EnterEndsAndBackspaceReportsRemoval) {
    char text[8] = {};
    number_entry entry{text, 7, 0, false};
    EXPECT_EQ(apply_entry_key(entry, '\r'), entry_change::done);
    EXPECT_EQ(apply_entry_key(entry, '\b'), entry_change::none);
    EXPECT_EQ(apply_entry_key(entry, '4'), entry_change::appended);
    EXPECT_EQ(apply_entry_key(entry, '\b'), entry_change::removed);
    EXPECT_STREQ(text, "");
}

void set_table(std::vector<double> scores) {
    std::memset(score_table, 0, sizeof score_table);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        score_table[i].nro[0] = static_cast<char>('1' + i);
        std::snprintf(score_table[i].nome, sizeof score_table[i].nome, "old%zu", i + 1);
        score_table[i].score = scores[i];
    }
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto &p : score_table) out.push_back(p.score > 0 ? p.nome : "-");
    return out;
}

TEST(ScoreTable, EntersInOrderBehindEqualScores) {
    set_table({});
    EXPECT_EQ(insert_score(1.627, "1  ", "Ana"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Ana", "-", "-", "-", "-"}));

    set_table({7.8, 7.5, 7.0, 6.0, 5.0});
    EXPECT_EQ(insert_score(5.0, "9  ", "Rui"), 0) << "equal to the fifth place does not enter";
    EXPECT_EQ(insert_score(5.001, "9  ", "Rui"), 5);
    EXPECT_EQ(names(), (std::vector<std::string>{"old1", "old2", "old3", "old4", "Rui"}));

    set_table({7.8, 7.5, 7.0, 6.0, 5.0});
    EXPECT_EQ(insert_score(7.5, "9  ", "Eva"), 3) << "an equal score goes behind it";
    EXPECT_EQ(names(), (std::vector<std::string>{"old1", "old2", "Eva", "old3", "old4"}));

    set_table({7.8, 7.5, 7.0, 6.0, 5.0});
    EXPECT_EQ(insert_score(7.9, "9  ", "Top"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Top", "old1", "old2", "old3", "old4"}));
}

TEST(ScoreFile, BytesAreWholeRecordsWithZerosBehindTerminators) {
    set_table({});
    insert_score(7.807, "12 ", "Ana");
    std::strcpy(score_table[3].nome, "left over");  // an empty place keeps nothing of its past
    unsigned char bytes[250];
    std::memset(bytes, 0xEE, sizeof bytes);
    score_file_bytes(bytes);

    std::vector<unsigned char> want(250, 0);
    std::memcpy(&want[0], "12 ", 3);
    std::memcpy(&want[4], "Ana", 3);
    std::memcpy(&want[40], "7.807", 5);
    // An empty place's score text is whatever the three-decimal rule makes of 0.
    std::string empty_text(reinterpret_cast<char *>(bytes + 90),
                           strnlen(reinterpret_cast<char *>(bytes + 90), 10));
    for (int i = 1; i < 5; ++i)
        std::memcpy(&want[i * 50 + 40], empty_text.data(), empty_text.size());
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 250), want);
    EXPECT_FALSE(empty_text.empty());

    score_table_from_bytes(bytes, sizeof bytes);
    EXPECT_STREQ(score_table[0].nome, "Ana");
    EXPECT_DOUBLE_EQ(score_table[0].score, 7.807);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(score_table[i].score, 0.0) << "place " << i + 1 << " reads back empty";
}

TEST(ScoreFile, ShortOrDamagedFilesGiveEmptyPlaces) {
    unsigned char bytes[320];
    std::memset(bytes, 'x', sizeof bytes);  // no terminators, no numbers
    std::memcpy(bytes + 40, "6.500", 6);
    score_table_from_bytes(bytes, 120);  // two whole records and a piece
    EXPECT_DOUBLE_EQ(score_table[0].score, 6.5);
    EXPECT_EQ(std::strlen(score_table[0].nro), 3u) << "a field without terminator is cut";
    EXPECT_EQ(std::strlen(score_table[0].nome), 35u);
    EXPECT_EQ(score_table[1].score, 0.0) << "a score text that reads as no number";
    EXPECT_EQ(score_table[2].score, 0.0) << "a piece of a record is not read";

    std::memcpy(bytes + 290, "7.000", 6);  // a sixth record is ignored
    score_table_from_bytes(bytes, sizeof bytes);
    for (const auto &p : score_table) EXPECT_NE(p.score, 7.0);
}

// A table of five places whose score texts are as given, the rest of each record zero.
std::vector<unsigned char> table_bytes(const std::vector<const char *> &scores) {
    std::vector<unsigned char> bytes(250, 0);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        std::snprintf(reinterpret_cast<char *>(&bytes[i * 50 + 4]), 36, "pupil%zu", i + 1);
        std::memcpy(&bytes[i * 50 + 40], scores[i], std::strlen(scores[i]));
    }
    return bytes;
}

std::vector<double> scores() {
    std::vector<double> out;
    for (const auto &p : score_table) out.push_back(p.score);
    return out;
}

TEST(ScoreFile, ForgedScoresGiveEmptyPlacesSoThatResultsStillEnter) {
    const struct {
        std::vector<const char *> file;
        std::vector<double> loaded;
    } cases[] = {
        {{"7.000", "6.000", "5.000", "4.000", "nan"}, {7, 6, 5, 4, 0}},
        {{"7.000", "6.000", "5.000", "4.000", "inf"}, {7, 6, 5, 4, 0}},
        {{"7.000", "6.000", "5.000", "4.000", "1e300"}, {7, 6, 5, 4, 0}},
        {{"7.000", "6.000", "-2", "4.000", "3.000"}, {7, 6, 0, 4, 3}},
        {{"7.000", "6.000", "5.000", "4.000", "10.5"}, {7, 6, 5, 4, 0}},
        // Unordered: a place above a place before it is damaged; an empty place between
        // filled ones, as a text that reads as no number gives, is not.
        {{"1.000", "2.000", "3.000", "4.000", "5.000"}, {1, 0, 0, 0, 0}},
        {{"7.000", "x", "5.000", "6.000", "3.000"}, {7, 0, 5, 0, 3}},
        {{"9.999", "9.999", "9.999", "9.999", "9.999"}, {9.999, 9.999, 9.999, 9.999, 9.999}},
    };
    for (const auto &c : cases) {
        const std::vector<unsigned char> bytes = table_bytes(c.file);
        score_table_from_bytes(bytes.data(), bytes.size());
        EXPECT_EQ(scores(), c.loaded) << c.file[4];
        for (const auto &p : score_table) {
            if (p.score == 0) {
                EXPECT_STREQ(p.nome, "") << "an empty place keeps no name";
            }
        }
        if (c.loaded[4] < 9) {
            EXPECT_NE(insert_score(9.5, "9  ", "Eva"), 0) << "a result enters";
        }
    }
}

// Runs save_score_table twice in a child, over a longer old table in a fresh folder that is
// given the mode `folder_mode` once the old table is laid, as nobody when run as root (root
// ignores permissions); returns the table and whether the save reported a failure.
std::vector<char> saved_twice(unsigned folder_mode) {
    auto dir = test_support::fresh_folder("verdanto-score-save");
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    { std::ofstream("flor.pic", std::ios::binary) << std::string(400, 'z'); }
    std::filesystem::permissions(
        "flor.pic", std::filesystem::perms::all & ~std::filesystem::perms::owner_exec &
                        ~std::filesystem::perms::group_exec & ~std::filesystem::perms::others_exec);
    std::filesystem::permissions(dir, static_cast<std::filesystem::perms>(folder_mode));
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(8);
            set_table({7.2, 3.1});
            save_score_table();
            save_score_table();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::ifstream in("flor.pic", std::ios::binary);
    std::vector<char> content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    const auto left = std::distance(std::filesystem::directory_iterator(dir),
                                    std::filesystem::directory_iterator());
    EXPECT_EQ(left, 1) << "no new file left beside the table";
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    return content;
}

TEST(ScoreFile, SaveReplacesTheFileWithExactly250Bytes) {
    // Renamed over; written in place where the folder refuses new files, or refuses renaming
    // over a table that is another's (a sticky folder).
    for (unsigned folder_mode : {0777u, 0555u, 01777u}) {
        std::vector<char> content = saved_twice(folder_mode);
        ASSERT_EQ(content.size(), 250u) << std::oct << folder_mode;
        EXPECT_STREQ(&content[40], "7.200");
        EXPECT_STREQ(&content[54], "old2");
    }
}

// The table a save puts in place keeps the group and mode of the one it replaces; in a folder
// its group may write, one made or replaced is readable and writable by the group whatever the
// umask.
TEST(ScoreFile, ReplacedTableKeepsItsGroupAndModeAndAClassFolderSharesIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file another group needs root";
    auto dir = test_support::fresh_folder("verdanto-score-modes");
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const mode_t old_mask = ::umask(022);
    struct {
        mode_t folder, table;  // 0: no table before
        mode_t wanted;
    } cases[] = {{0755, 0604, 0604}, {0755, 0, 0644}, {02775, 0644, 0664}, {02775, 0, 0664}};
    for (const auto &c : cases) {
        std::filesystem::remove("flor.pic");
        ::chmod(dir.c_str(), c.folder);
        if (c.table != 0) {
            std::ofstream("flor.pic") << "old";
            ::chmod("flor.pic", c.table);
            ASSERT_EQ(::chown("flor.pic", 0, 4321), 0);
        }
        set_table({7.2});
        save_score_table();
        struct stat st {};
        ASSERT_EQ(::stat("flor.pic", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.wanted) << std::oct << c.folder << " " << c.table;
        if (c.table != 0) {
            EXPECT_EQ(st.st_gid, 4321u) << std::oct << c.table;
        }
        EXPECT_EQ(st.st_size, 250);
    }
    ::umask(old_mask);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

TEST(ScoreFile, ATableThatCannotBeSavedEitherWayIsReportedAndTheRunGoesOn) {
    auto dir = test_support::fresh_folder("verdanto-score-unsaved");
    std::filesystem::create_directory(dir / "flor.pic");  // neither replaced nor overwritten
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    set_table({7.2, 3.1});
    testing::internal::CaptureStderr();
    save_score_table();
    const std::string messages = testing::internal::GetCapturedStderr();
    const auto left = std::distance(std::filesystem::directory_iterator(dir),
                                    std::filesystem::directory_iterator());
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(messages,
              "flor.pic: the score table could not be saved: it is a folder, not a regular file\n");
    EXPECT_EQ(left, 1) << "the new file is removed";
}

}  // namespace
