/*
 * Exercises the file calls on real files in a scratch folder: reading in text and binary mode, the
 * search along PATH, cutting and committing, and locks between processes. The fixture makes a
 * folder for each test and puts the working folder and PATH back afterwards, since both belong to
 * the whole test process. Tests write their input with put; the text mode cases read it back
 * through read_all.
 */
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        root = test_support::fresh_folder(
            "dos-files-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        home = fs::current_path();
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char *p = std::getenv("PATH");
        old_path = p ? p : "";
    }
    void TearDown() override {
        // The search test works inside root, so the process leaves that folder before it is
        // removed.
        fs::current_path(home);
        setenv("PATH", old_path.c_str(), 1);
        fs::remove_all(root);
    }
    fs::path put(const fs::path &path, const std::string &bytes) {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before put returns.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string read_all(const fs::path &path, int flags, unsigned length) {
        int h = dos::open(path.c_str(), dos::open_read_only | flags);
        EXPECT_GE(h, 0);
        // The question marks are filler; only the n characters that read reports are returned, so
        // a count that is too large shows up in the comparison.
        std::string buffer(length + 8, '?');
        int n = dos::read(h, buffer.data(), length);
        dos::close(h);
        return n < 0 ? "<error>" : buffer.substr(0, n);
    }
    fs::path root, home;
    std::string old_path;
};

TEST_F(Files, TextModeReadsCrLfAsLfAndEndsAtCtrlZ) {
    struct {
        const char *bytes;
        const char *text;
    } cases[] = {
        {"#PAGE\r\nline\r\n", "#PAGE\nline\n"},
        {"lone\rcr\n\r", "lone\rcr\n\r"},
        {"end\x1a"
         "after",
         "end"},
        {"\r\n\r\n", "\n\n"},
    };
    for (const auto &c : cases) {
        // In text mode only a CR directly before LF is dropped; a lone CR stays, even as the last
        // byte. Binary mode must give back every byte, Ctrl-Z and what follows it included.
        fs::path f = put(root / "page.crd", c.bytes);
        long length = static_cast<long>(std::string(c.bytes).size());
        EXPECT_EQ(read_all(f, dos::open_text, static_cast<unsigned>(length)), c.text) << c.bytes;
        EXPECT_EQ(read_all(f, dos::open_binary, static_cast<unsigned>(length)), c.bytes);
    }
}

TEST_F(Files, APairSplitBetweenTwoReadsIsStillOneLineEnd) {
    fs::path f = put(root / "split.txt", "ab\r\ncd\rx");
    int h = dos::open(f.c_str(), dos::open_read_only);
    // The length counts the bytes on disk, both of the CR LF pair included.
    EXPECT_EQ(dos::filelength(h), 8);
    char buffer[8] = {};
    // Three characters need four bytes here: a, b and the pair. The next read must begin at c,
    // with no stray LF, and its own last CR stays because x follows it.
    ASSERT_EQ(dos::read(h, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "ab\n");
    ASSERT_EQ(dos::read(h, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "cd\r");
    ASSERT_EQ(dos::read(h, buffer, 3), 1);
    EXPECT_EQ(buffer[0], 'x');
    dos::close(h);
}

TEST_F(Files, SearchpathLooksInTheCurrentFolderThenAlongPath) {
    put(root / "first" / "VERDANTO.CRD", "1");
    put(root / "second" / "VERDANTO.CRD", "2");
    put(root / "second" / "flor.pic", "p");
    fs::create_directories(root / "here");
    fs::current_path(root / "here");
    // Neither the missing folder nor the empty entry between the two colons may end the search;
    // the copy in first wins over the one in second.
    std::string path =
        "/nonexistent::" + (root / "first").string() + ":" + (root / "second").string();
    setenv("PATH", path.c_str(), 1);

    EXPECT_EQ(std::string(dos::searchpath("VERDANTO.CRD")),
              (root / "first" / "VERDANTO.CRD").string());
    EXPECT_EQ(std::string(dos::searchpath("flor.pic")), (root / "second" / "flor.pic").string());
    put(root / "here" / "VERDANTO.CRD", "0");
    EXPECT_EQ(std::string(dos::searchpath("VERDANTO.CRD")),
              (root / "here" / "VERDANTO.CRD").string());
    EXPECT_EQ(dos::searchpath("missing.pic"), nullptr);
    fs::create_directories(root / "here" / "folder.pic");  // a folder is not a file
    EXPECT_EQ(dos::searchpath("folder.pic"), nullptr);
}

TEST_F(Files, AWrittenFileCanBeCutAndCommitted) {
    fs::path f = put(root / "histori2.dat", std::string(152, 'x'));
    std::FILE *stream = std::fopen(f.c_str(), "r+");
    ASSERT_NE(stream, nullptr);
    int h = dos::fileno(stream);
    EXPECT_EQ(dos::chsize(h, 76), 0);
    EXPECT_EQ(dos::commit(h), 0);
    EXPECT_EQ(dos::commit_directory_of(f.c_str()), 0);
    std::fclose(stream);
    // Measured after fclose, so anything the stream wrote while closing would count too.
    EXPECT_EQ(fs::file_size(f), 76u);
    EXPECT_EQ(dos::open((root / "none").c_str(), dos::open_read_only), -1);
}

// Locks bind between processes: what a forked process gets when it tries a range while this
// one holds bytes 0..9 and, for the second half of the cases, also everything from 100 on.
TEST_F(Files, ALockedRangeIsRefusedToAnotherProcessUntilUnlocked) {
    fs::path f = put(root / "histori1.dat", std::string(50, 'x'));
    std::FILE *stream = std::fopen(f.c_str(), "r+");
    ASSERT_NE(stream, nullptr);
    const int h = dos::fileno(stream);
    // Exit status of the other process: 0 it got the lock, 1 refused with EACCES, 2 otherwise.
    const auto other_tries = [&](long offset, long length) {
        // The child opens the file for itself and leaves through _exit, which skips the exit
        // handlers and stdio buffers copied from the parent. A lock it obtains ends with it, so
        // one try does not disturb the next.
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::FILE *own = std::fopen(f.c_str(), "r+");
            if (!own) ::_exit(3);
            if (dos::lock(dos::fileno(own), offset, length) == 0) ::_exit(0);
            ::_exit(errno == EACCES ? 1 : 2);
        }
        int status = -1;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal gives -1, which matches none of the expected results.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(dos::lock(h, 0, 10), 0);
    EXPECT_EQ(other_tries(5, 1), 1) << "inside the locked bytes";
    EXPECT_EQ(other_tries(10, 5), 0) << "behind them";
    // The file has only 50 bytes, so this lock starts beyond its end.
    ASSERT_EQ(dos::lock(h, 100, 0), 0);
    EXPECT_EQ(other_tries(1000000, 1), 1) << "length 0 reaches past the end of the file";
    EXPECT_EQ(other_tries(50, 10), 0) << "between the two locks";
    EXPECT_EQ(dos::lock_waiting(h, 0, 10, 100), 0) << "a process never waits for itself";
    // One call from offset 0 with length 0 releases both locks; the try after it asks for the
    // whole range and would fail if either were left.
    EXPECT_EQ(dos::unlock(h, 0, 0), 0);
    EXPECT_EQ(other_tries(0, 0), 0) << "unlocked";
    std::fclose(stream);
}

}  // namespace
