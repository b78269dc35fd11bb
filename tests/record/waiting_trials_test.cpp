// Trials that wait for a class history go into it in order and exactly once, whichever
// instruction a session is killed at while it writes them, and whatever another session
// appends meanwhile.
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

#include "sim/history_file.h"
#include "sim/waiting_trials.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t record_size = sizeof(dados_aluno);

dados_aluno trial(const char *name) {
    dados_aluno r{};
    set_field(r.nro, sizeof r.nro, "5  ");
    set_field(r.nome, sizeof r.nome, name);
    set_field(r.pontuacao, sizeof r.pontuacao, "2.500m");
    return r;
}

std::string bytes_of(const dados_aluno &r) {
    return std::string(reinterpret_cast<const char *>(&r), record_size);
}

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::FILE *history = nullptr;

// How the session that writes the waiting trials ends: at a given record, killed before it is
// written, with half of it written, or once it is whole; or never.
enum class killed { before_write, half_written, whole_written, not_at_all };
killed kill_how = killed::not_at_all;
std::size_t kill_at = 0;  // the index of the record being written when it is killed
std::size_t appends = 0;  // records appended by the session so far

long append_as_a_session_would(const dados_aluno &record, const char **reason) {
    const long end = whole_records_end(history);
    std::fseek(history, end, SEEK_SET);
    const bool dies = kill_how != killed::not_at_all && appends++ == kill_at;
    if (dies && kill_how == killed::before_write) ::_exit(0);
    const std::size_t length =
        dies && kill_how == killed::half_written ? record_size / 2 : record_size;
    if (std::fwrite(&record, 1, length, history) != length || std::fflush(history) != 0) {
        *reason = "write failed";
        return -1;
    }
    if (dies) ::_exit(0);
    return end;
}

// Another session's append in its turn: behind the last whole record, cutting a torn tail.
void another_session_appends(const dados_aluno &record) {
    const long end = whole_records_end(history);
    ASSERT_EQ(::ftruncate(::fileno(history), end), 0);
    std::fseek(history, end, SEEK_SET);
    ASSERT_EQ(std::fwrite(&record, 1, record_size, history), record_size);
    std::fflush(history);
}

class WaitingTrials : public testing::Test {
protected:
    void SetUp() override {
        old_dir = fs::current_path();
        dir = test_support::fresh_folder(
            std::string("waiting-") +
            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::current_path(dir);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        std::ofstream("histori.dat", std::ios::binary) << std::string(2 * record_size, 'e');
        history = std::fopen("histori.dat", "rb+");
        std::setvbuf(history, nullptr, _IONBF, 0);
        path = (dir / "histori.dat").string();
        kill_how = killed::not_at_all;
        appends = 0;
    }
    void TearDown() override {
        std::fclose(history);
        ::unsetenv("XDG_STATE_HOME");
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    void keep(const std::vector<dados_aluno> &records) {
        const char *reason = nullptr;
        for (const dados_aluno &r : records)
            ASSERT_NE(keep_waiting(path.c_str(), r, &reason), nullptr) << reason;
    }
    // save_waiting in a child that is killed as kill_how says.
    void save_in_a_session_killed(killed how, std::size_t at) {
        kill_how = how;
        kill_at = at;
        const pid_t child = ::fork();
        if (child == 0) {
            save_waiting(history, path.c_str(), append_as_a_session_would);
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        kill_how = killed::not_at_all;
    }
    fs::path old_dir, dir;
    std::string path;
};

TEST_F(WaitingTrials, EachGoesInOnceInOrderWhereverTheSessionWritingThemIsKilled) {
    const std::vector<dados_aluno> waiting = {trial("Ana"), trial("Rui"), trial("Eva")};
    const dados_aluno other = trial("Outro");
    const std::string earlier(2 * record_size, 'e');
    for (killed how : {killed::before_write, killed::half_written, killed::whole_written}) {
        for (std::size_t at : {0u, 2u}) {
            for (bool other_appends : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "killed " << static_cast<int>(how) << " at " << at
                             << (other_appends ? ", another appends" : ""));
                ASSERT_EQ(::ftruncate(::fileno(history), static_cast<off_t>(earlier.size())), 0);
                keep(waiting);
                save_in_a_session_killed(how, at);
                if (other_appends) another_session_appends(other);
                appends = 0;
                const waiting_outcome outcome =
                    save_waiting(history, path.c_str(), append_as_a_session_would);
                std::string wanted = earlier;
                const std::size_t went_in = at + (how == killed::whole_written ? 1 : 0);
                for (std::size_t i = 0; i < went_in; ++i) wanted += bytes_of(waiting[i]);
                if (other_appends) wanted += bytes_of(other);
                for (std::size_t i = went_in; i < waiting.size(); ++i)
                    wanted += bytes_of(waiting[i]);
                EXPECT_EQ(contents("histori.dat"), wanted);
                EXPECT_EQ(outcome.saved, waiting.size() - went_in);
                EXPECT_EQ(outcome.left, 0u);
                EXPECT_FALSE(trials_wait_for(path.c_str()));
            }
        }
    }
}

TEST_F(WaitingTrials, AFailedAppendKeepsTheRestWaitingAndLaterOnesBehindThem) {
    keep({trial("Ana"), trial("Rui")});
    // The second append fails: the first went in, the second still waits.
    kill_how = killed::not_at_all;
    struct failing {
        static long append(const dados_aluno &record, const char **reason) {
            if (appends++ == 1) {
                *reason = "the disk is full";
                return -1;
            }
            return append_as_a_session_would(record, reason);
        }
    };
    waiting_outcome outcome = save_waiting(history, path.c_str(), failing::append);
    EXPECT_EQ(outcome.saved, 1u);
    EXPECT_EQ(outcome.left, 1u);
    EXPECT_STREQ(outcome.reason, "the disk is full");
    EXPECT_EQ(outcome.folder, (dir / "state" / "verdanto").string());
    EXPECT_TRUE(trials_wait_for(path.c_str()));

    // A torn addition of a session killed while it kept a trial is cut off before the next.
    const fs::path store = fs::directory_iterator(dir / "state" / "verdanto")->path();
    std::ofstream(store, std::ios::binary | std::ios::app) << "torn";
    keep({trial("Eva")});
    outcome = save_waiting(history, path.c_str(), append_as_a_session_would);
    EXPECT_EQ(outcome.saved, 2u);
    EXPECT_EQ(outcome.left, 0u);
    EXPECT_EQ(contents("histori.dat"), std::string(2 * record_size, 'e') + bytes_of(trial("Ana")) +
                                           bytes_of(trial("Rui")) + bytes_of(trial("Eva")));

    // Once all went in, what is kept later goes in alone, however the store was left.
    keep({trial("Rita")});
    outcome = save_waiting(history, path.c_str(), append_as_a_session_would);
    EXPECT_EQ(outcome.saved, 1u);
    EXPECT_EQ(contents("histori.dat").substr(5 * record_size), bytes_of(trial("Rita")));
}

TEST_F(WaitingTrials, TwoClassFoldersNeverShareTheirWaitingTrials) {
    keep({trial("Ana")});
    fs::create_directory(dir / "other class");
    const std::string other_path = (dir / "other class" / "histori.dat").string();
    EXPECT_TRUE(trials_wait_for(path.c_str()));
    EXPECT_FALSE(trials_wait_for(other_path.c_str()));
    const waiting_outcome outcome =
        save_waiting(history, other_path.c_str(), append_as_a_session_would);
    EXPECT_EQ(outcome.saved, 0u);
    EXPECT_EQ(contents("histori.dat").size(), 2 * record_size);
    const fs::perms folder = fs::status(dir / "state" / "verdanto").permissions();
    EXPECT_EQ(folder & fs::perms::all, fs::perms::owner_all) << "the pupil's own folder is private";
}

}  // namespace
