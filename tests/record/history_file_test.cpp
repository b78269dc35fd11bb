// The history file in a fresh folder per test: created, appended across runs, mended after a
// torn write, cut back after a failed write, never truncated when it cannot be opened, never
// opened when it is not a regular file, and waited for, at most a few seconds, while another
// process holds its lock; a trial that cannot go in waits in the pupil's own folder and goes
// in at the next chance, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim/history_file.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t record_size = sizeof(dados_aluno);
const std::string file_name = edition().history_file;

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void fill_trial(const char *number, const char *name, const char *score) {
    set_field(aluno.nro, sizeof aluno.nro, number);
    set_field(aluno.nome, sizeof aluno.nome, name);
    set_field(aluno.ingr_A, sizeof aluno.ingr_A, "0");
    set_field(aluno.ingr_B, sizeof aluno.ingr_B, "50");
    set_field(aluno.ingr_C, sizeof aluno.ingr_C, "0.1");
    set_field(aluno.prob, sizeof aluno.prob, "1");
    set_field(aluno.pontuacao, sizeof aluno.pontuacao, score);
}

// The text of a field of the n-th record, read at the field's offset in the file.
std::string text_at(const std::string &file, std::size_t record, std::size_t offset) {
    return std::string(file.c_str() + record * record_size + offset);
}

class HistoryFile : public testing::Test {
protected:
    void SetUp() override {
        old_dir = fs::current_path();
        dir = test_support::fresh_folder(
            std::string("history-") +
            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::current_path(dir);
        // The pupil's own folder, where trials wait: in the test's folder, not the tester's.
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        aluno = dados_aluno{};
    }
    void TearDown() override {
        close_history_file();
        ::unsetenv("XDG_STATE_HOME");
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    std::string waiting_folder() const { return (dir / "state" / "verdanto").string(); }
    fs::path old_dir, dir;
};

TEST_F(HistoryFile, RecordsOfTwoRunsFollowEachOtherAtWholeRecordOffsets) {
    open_history_file();
    ASSERT_TRUE(fs::exists(file_name)) << "created when missing";
    fill_trial("42 ", "Ana", "7.312m");
    append_trial();
    EXPECT_EQ(contents(file_name).size(), record_size) << "on disk at once, not at close";
    fill_trial("7  ", "Rui", "0");
    append_trial();
    close_history_file();

    open_history_file();  // a second run appends behind the first
    fill_trial("13 ", "Eva", "1.563m");
    append_trial();
    close_history_file();

    const std::string file = contents(file_name);
    ASSERT_EQ(file.size(), 3 * record_size);
    const std::size_t score_at = offsetof(dados_aluno, pontuacao);
    EXPECT_EQ(score_at, edition().number == 1 ? 67u : 66u);
    const char *names[] = {"Ana", "Rui", "Eva"}, *scores[] = {"7.312m", "0", "1.563m"};
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(text_at(file, n, offsetof(dados_aluno, nome)), names[n]);
        EXPECT_EQ(text_at(file, n, score_at), scores[n]);
    }
    EXPECT_EQ(file.substr(0, 4), std::string("42 \0", 4));
    EXPECT_EQ(file.substr(record_size + 4, 36), std::string("Rui") + std::string(33, '\0'))
        << "no remains of a longer name behind the terminator";
}

TEST_F(HistoryFile, TornTailIsOverwrittenSoTheFileIsWholeRecordsAgain) {
    const std::string earlier(2 * record_size, 'r');
    write_file(file_name, earlier + "torn-half-record");
    open_history_file();
    fill_trial("1  ", "Ana", "5.250m");
    append_trial();
    close_history_file();
    const std::string file = contents(file_name);
    ASSERT_EQ(file.size(), 3 * record_size);
    EXPECT_EQ(file.substr(0, earlier.size()), earlier);
    EXPECT_EQ(text_at(file, 2, offsetof(dados_aluno, nome)), "Ana");
}

// A file size limit stands in for a full disk: trials that do not fit wait, and go in, in
// order and before the next one, once there is room.
[[noreturn]] void fill_a_full_disk_then_make_room() {
    if (!std::freopen("messages.txt", "w", stderr)) std::exit(9);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{10 * record_size + 30, RLIM_INFINITY}, room{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &full);
    open_history_file();
    fill_trial("1  ", "Ana", "5.250m");
    append_trial();
    fill_trial("2  ", "Rui", "0");
    append_trial();
    setrlimit(RLIMIT_FSIZE, &room);
    fill_trial("3  ", "Eva", "1.563m");
    append_trial();
    close_history_file();
    std::exit(0);
}

TEST_F(HistoryFile, TrialsThatDoNotFitWaitAndGoInInOrderOnceThereIsRoom) {
    const std::string earlier(10 * record_size, 'r');
    write_file(file_name, earlier);
    EXPECT_EXIT(fill_a_full_disk_then_make_room(), testing::ExitedWithCode(0), "");
    const std::string messages = contents("messages.txt");
    const std::string waits = file_name + ": the trial could not be saved now (" +
                              std::strerror(EFBIG) + "); it waits in " + waiting_folder() +
                              " and goes into the history at the next chance\n";
    EXPECT_EQ(messages,
              waits + waits + file_name + ": 2 trials that waited went into the history\n");
    const std::string file = contents(file_name);
    ASSERT_EQ(file.size(), 13 * record_size);
    EXPECT_EQ(file.substr(0, earlier.size()), earlier);
    const char *names[] = {"Ana", "Rui", "Eva"};
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(text_at(file, 10 + n, offsetof(dados_aluno, nome)), names[n]);
}

// A file size limit 30 bytes into the third record stands in for a full disk.
[[noreturn]] void append_into_a_full_disk() {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2 * record_size + 30, 2 * record_size + 30};
    setrlimit(RLIMIT_FSIZE, &limit);
    open_history_file();
    fill_trial("1  ", "Ana", "5.250m");
    append_trial();
    close_history_file();
    std::exit(0);
}

TEST_F(HistoryFile, ShortAppendOnAFullDiskIsCutBackToTheLastWholeRecord) {
    const std::string earlier(2 * record_size, 'r');
    write_file(file_name, earlier);
    EXPECT_EXIT(append_into_a_full_disk(), testing::ExitedWithCode(0),
                file_name + ": the trial could not be saved");
    EXPECT_EQ(contents(file_name), earlier);
}

// Another process takes a POSIX lock on the whole history file and holds it for hold_ms.
pid_t hold_lock_elsewhere(int hold_ms) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(file_name.c_str(), O_RDWR);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_SETLK, &whole) != 0) ::_exit(1);
        if (::write(ready[1], "!", 1) != 1) ::_exit(1);
        ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
        ::_exit(0);
    }
    char signal = 0;
    const bool held = ::read(ready[0], &signal, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return held ? pid : -1;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(HistoryFile, AppendWaitsForAnotherSessionsLockAtMostTheBound) {
    using std::chrono::milliseconds, std::chrono::steady_clock;
    const int bound = static_cast<int>(shared_files_wait_ms);
    const struct {
        int hold_ms;
        bool saved;
        const char *name;
    } cases[] = {{bound / 6, true, "Ana"}, {bound + 2000, false, "Rui"}};
    open_history_file();
    std::size_t records = 0;
    for (const auto &c : cases) {
        fill_trial("1  ", c.name, "5.250m");
        const pid_t holder = hold_lock_elsewhere(c.hold_ms);
        ASSERT_GT(holder, 0);
        const auto start = steady_clock::now();
        const double cpu_start = cpu_seconds();
        testing::internal::CaptureStderr();
        append_trial();
        const std::string messages = testing::internal::GetCapturedStderr();
        const auto waited = steady_clock::now() - start;
        records += c.saved ? 1 : 0;
        EXPECT_EQ(contents(file_name).size(), records * record_size) << c.hold_ms;
        if (c.saved) {
            EXPECT_EQ(messages, "") << c.hold_ms;
        } else {
            EXPECT_EQ(messages, file_name +
                                    ": the trial could not be saved now (another session in "
                                    "this folder kept the files locked for " +
                                    std::to_string(bound / 1000) + " seconds); it waits in " +
                                    waiting_folder() +
                                    " and goes into the history at the next chance\n");
            EXPECT_GE(waited, milliseconds(bound)) << "gave up before the bound";
            EXPECT_LT(waited, milliseconds(c.hold_ms)) << "waited past the bound";
        }
        EXPECT_LT(cpu_seconds() - cpu_start, 0.25) << "the wait sleeps, it does not spin";
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
    // The session goes on; the next append finds the file free, and the trial that waited
    // goes in first.
    fill_trial("1  ", "Eva", "5.250m");
    testing::internal::CaptureStderr();
    append_trial();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              file_name + ": 1 trial that waited went into the history\n");
    const std::string file = contents(file_name);
    ASSERT_EQ(file.size(), 3 * record_size);
    const char *names[] = {"Ana", "Rui", "Eva"};
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(text_at(file, n, offsetof(dados_aluno, nome)), names[n]);
}

// Runs open_history_file in a child whose standard output goes to a file; gives that output.
std::string failed_open_output(void (*prepare)()) {
    const std::string out = "open-output.txt";
    const auto child = [&] {
        if (!std::freopen(out.c_str(), "w", stdout)) std::exit(9);
        prepare();
        open_history_file();
        std::exit(0);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(1), "");
    return contents(out);
}

// What a pupil may plant at the name in a shared folder stops the program at once, before any
// trial, and leaves what it points at as it was.
TEST_F(HistoryFile, WhatIsNotARegularFileStopsTheProgramWithWhatItIs) {
    write_file("private.txt", "another pupil's own file");
    const struct {
        std::function<void()> plant;
        const char *what;
    } cases[] = {
        {[] { fs::create_directory(file_name); }, "a folder"},
        {[] { ASSERT_EQ(::mkfifo(file_name.c_str(), 0666), 0); }, "a FIFO"},
        {[] { fs::create_symlink("/dev/null", file_name); }, "a symbolic link"},
        {[] { fs::create_symlink("private.txt", file_name); }, "a symbolic link"},
        {[] { fs::create_symlink("not-yet.txt", file_name); }, "a symbolic link"},
    };
    for (const auto &c : cases) {
        c.plant();
        const std::string message = failed_open_output([] {});
        EXPECT_EQ(message,
                  "The history file " + file_name + " is " + c.what + ", not a regular file\n");
        fs::remove(file_name);
    }
    EXPECT_EQ(contents("private.txt"), "another pupil's own file");
    EXPECT_FALSE(fs::exists("not-yet.txt"));
}

TEST_F(HistoryFile, FileThatCannotBeOpenedIsNeverTruncated) {
    const std::string earlier(3 * record_size, 'r');
    write_file(file_name, earlier);
    // No file descriptor left: "r+" fails although the file exists.
    const std::string message = failed_open_output([] {
        const rlimit no_more_files{3, 3};
        setrlimit(RLIMIT_NOFILE, &no_more_files);
    });
    EXPECT_NE(message.find(file_name), std::string::npos) << message;
    EXPECT_EQ(contents(file_name), earlier);
}

TEST_F(HistoryFile, UnreadableFileIsNeverTruncated) {
    const std::string earlier(record_size, 'r');
    write_file(file_name, earlier);
    fs::permissions(file_name,
                    fs::perms::owner_write | fs::perms::others_write);  // "w" would succeed
    const std::string message = failed_open_output([] {
        // Permissions do not bind root: go on as nobody.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            std::exit(8);
    });
    EXPECT_NE(message.find(std::string(file_name) + ": " + std::strerror(EACCES)),
              std::string::npos)
        << message;
    fs::permissions(file_name, fs::perms::owner_all);
    EXPECT_EQ(contents(file_name), earlier);
}

}  // namespace
