// Opening only regular files: what a mischievous pupil plants at a name (a link to another
// pupil's file, a dangling link, a FIFO, a device, a folder) is refused with what it is, without
// waiting and without touching what it points at; a regular file opens, and a missing one is
// made only when asked, never truncating.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/regular_file.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test works in its own scratch folder: SetUp makes it, put and the file system calls plant
// what a test needs, and TearDown removes it. The tests pass those names to dos::open_regular_file
// and judge the result by its two fields, fd and not_regular. They then look at the folder again,
// since a refusal must leave no trace and an accepted file must keep its bytes.
class RegularFile : public ::testing::Test {
protected:
    void SetUp() override { root = test_support::fresh_folder("regular-file"); }
    void TearDown() override { fs::remove_all(root); }
    std::string at(const char *name) { return (root / name).string(); }
    void put(const char *name, const std::string &bytes) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the test opens it.
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::string bytes_of(const char *name) {
        std::ifstream in(root / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path root;
};

TEST_F(RegularFile, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
    put("private.txt", "a pupil's own file");
    fs::create_symlink(root / "private.txt", root / "link");
    // An open that followed this link with creation asked for would make not-yet.txt, so its
    // absence at the end shows the link was not followed.
    fs::create_symlink(root / "not-yet.txt", root / "dangling");
    // Nobody holds the other end, so a plain blocking open for reading would hang the test here
    // instead of failing it.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    fs::create_directory(root / "folder");
    struct Case {
        std::string path;
        const char *what;
    } cases[] = {
        {at("link"), "a symbolic link"}, {at("dangling"), "a symbolic link"},
        {at("fifo"), "a FIFO"},          {"/dev/null", "a device"},
        {at("folder"), "a folder"},
    };
    for (const Case &c : cases) {
        for (auto access : {dos::regular_file_access::read, dos::regular_file_access::read_write}) {
            for (bool create : {false, true}) {
                const dos::regular_file_open opened = dos::open_regular_file(c.path.c_str(), access, create);
                EXPECT_EQ(opened.fd, -1) << c.path;
                ASSERT_NE(opened.not_regular, nullptr) << c.path;
                EXPECT_STREQ(opened.not_regular, c.what) << c.path;
            }
        }
    }
    EXPECT_EQ(bytes_of("private.txt"), "a pupil's own file");
    EXPECT_FALSE(fs::exists(root / "not-yet.txt"));
}

TEST_F(RegularFile, RegularFilesOpenAndMissingOnesAreMadeOnlyWhenAsked) {
    put("histori1.dat", "77 bytes of a trial");
    dos::regular_file_open opened =
        dos::open_regular_file(at("histori1.dat").c_str(), dos::regular_file_access::read_write, true);
    ASSERT_GE(opened.fd, 0);
    EXPECT_EQ(opened.not_regular, nullptr);
    // The descriptor must come back in blocking mode, and closed on exec so that a started program
    // does not inherit it.
    EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(opened.fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(opened.fd);
    EXPECT_EQ(bytes_of("histori1.dat"), "77 bytes of a trial");

    opened = dos::open_regular_file(at("missing.dat").c_str(), dos::regular_file_access::read, false);
    EXPECT_EQ(opened.fd, -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(opened.not_regular, nullptr);
    EXPECT_FALSE(fs::exists(root / "missing.dat"));

    // The mask is cleared so that the requested mode arrives whole: under a mask of 077, 0640
    // would become 0600. It belongs to the whole process, so it is put back straight after the
    // open.
    const mode_t old_mask = ::umask(0);
    opened = dos::open_regular_file(at("new.dat").c_str(), dos::regular_file_access::read_write, true,
                                    0640);
    ::umask(old_mask);
    ASSERT_GE(opened.fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(opened.fd, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::close(opened.fd);
}

}  // namespace
