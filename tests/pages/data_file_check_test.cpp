// The data-file checksum, the fatal-message texts, and check_data_file's way out: graphics
// closed, the two-line message with the name as the caller wrote it, exit status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "page_file_sum.h"
#include "tests/pages/pages_fixture.h"
#include "toolkit/pages/data_file_check.h"

namespace {

using namespace pages_test;

// The space at the end separates the text from the file name, which is printed directly after it.
// set_fatal_messages keeps the pointer it is given, so these texts must live as long as they may
// be asked for.
const char first_text[] = "There is an error in ";
const char second_text[] = "Please reinstall your software";
const char expected_message[] =
    "\nThere is an error in VERDANTO.CRD\nPlease reinstall your software\n\n";

// The length comes from the string, so zero bytes inside a file are summed too, and the cast makes
// bytes above 127 count as 128 to 255.
int32_t checksum_of(const std::string &bytes) {
    return data_file_checksum(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// check_data_file takes the sum as two signed 16-bit halves. Going through uint32_t keeps the bit
// pattern: a sum of 0x0001F000 gives the low half -4096 and the high half 1.
int16_t low_half(int32_t sum) { return static_cast<int16_t>(static_cast<uint32_t>(sum) & 0xFFFF); }
int16_t high_half(int32_t sum) { return static_cast<int16_t>(static_cast<uint32_t>(sum) >> 16); }

TEST(DataFileChecksum, EachByteIsXoredWithItsPositionModulo256) {
    // The terms are 97, 99 and 97: each position is XORed in before the bytes are added.
    EXPECT_EQ(checksum_of("abc"), 293);  // 97 ^ 0 + 98 ^ 1 + 99 ^ 2
    EXPECT_EQ(checksum_of(""), 0);
    // Position 256 XORs with 0 again, and a file can be summed in pieces.
    std::string bytes(300, '\x01');
    int32_t expected = 0;
    for (int i = 0; i < 300; ++i) expected += 1 ^ (i % 256);
    EXPECT_EQ(checksum_of(bytes), expected);
    auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    // The third argument is the position of the piece's first byte in the file. Without 100 there,
    // the second piece would be XORed from 0 again.
    EXPECT_EQ(data_file_checksum(data, 100) + data_file_checksum(data + 100, 200, 100), expected);
}

TEST(DataFileChecksum, TheBuildRecordsTheSumOfTheShippedPageFile) {
    std::string shipped_page_file = read_file(shipped("VERDANTO.CRD"));
    // An unreadable file would give an empty string, so this stops the test before the recorded
    // numbers are compared with it.
    ASSERT_FALSE(shipped_page_file.empty());
    EXPECT_EQ(page_file_size, static_cast<long>(shipped_page_file.size()));
    EXPECT_EQ(page_file_sum, checksum_of(shipped_page_file));
    EXPECT_LT(page_file_size, 32768);
}

// Code 0 stores and returns null, 1 and 2 fetch, and any stored text stays for later calls. The
// comparisons are between addresses, not characters.
TEST(FatalMessages, CodeZeroStoresTheCallersTextsAndOneAndTwoReturnThem) {
    EXPECT_EQ(set_fatal_messages(0, first_text, second_text), nullptr);
    EXPECT_EQ(set_fatal_messages(1, nullptr, nullptr), first_text);  // the pointer, not a copy
    EXPECT_EQ(set_fatal_messages(2, nullptr, nullptr), second_text);
    EXPECT_EQ(set_fatal_messages(3, nullptr, nullptr), nullptr);
}

// Runs the check in a child process under graphics, the child's standard output going to a
// file; returns what it printed. The child must end with status 1.
std::string output_of_failed_check(const char *name, int16_t low, int16_t high,
                                   bool with_texts = true) {
    // The path is made absolute, and the child's output goes to a file that the parent can read
    // after the child has ended.
    const std::string out = (fs::current_path() / "stdout.txt").string();
    // The block runs in the child process. If check_data_file came back, the child would print
    // "returned" and exit with 0, and both the status and the text would give that away.
    EXPECT_EXIT(
        {
            std::freopen(out.c_str(), "w", stdout);
            start_headless();
            open_adapter("vga");
            set_fatal_messages(0, with_texts ? first_text : nullptr,
                               with_texts ? second_text : nullptr);
            check_data_file(name, low, high);
            std::fputs("returned", stdout);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    return read_file(out);
}

class CheckDataFile : public ::testing::Test {
protected:
    // The parent stores the texts as well, for the checks that run in this process and are
    // expected to return.
    void SetUp() override {
        start_headless();
        set_fatal_messages(0, first_text, second_text);
    }
    void TearDown() override { dos::platform_reset_for_tests(); }
    scratch_folder folder;
};

TEST_F(CheckDataFile, AnIntactFilePassesAndAFileChangedByOneByteFails) {
    std::string bytes = read_file(shipped("VERDANTO.CRD"));
    folder.write("VERDANTO.CRD", bytes);
    int32_t sum = checksum_of(bytes);
    check_data_file("VERDANTO.CRD", low_half(sum), high_half(sum));  // returns

    // Flipping the lowest bit changes that byte's term by exactly 1, the smallest difference the
    // sum can show.
    bytes[bytes.size() / 2] ^= 0x01;
    folder.write("VERDANTO.CRD", bytes);
    // The message appears on the console's standard output only once graphics is closed.
    EXPECT_EQ(output_of_failed_check("VERDANTO.CRD", low_half(sum), high_half(sum)),
              expected_message);
}

TEST_F(CheckDataFile, TheMessageNamesTheFileAsWrittenEvenWhenFoundThroughPath) {
    std::string bytes = read_file(shipped("VERDANTO.CRD"));
    int32_t sum = checksum_of(bytes);
    bytes[0] = 'X';
    fs::create_directory(folder.path() / "bin");
    write_file(folder.path() / "bin" / "VERDANTO.CRD", bytes);
    // The child inherits this PATH. The file lies only in bin, yet the message must show the bare
    // name and not the folder it was found in.
    setenv("PATH", (folder.path() / "bin").c_str(), 1);
    EXPECT_EQ(output_of_failed_check("VERDANTO.CRD", low_half(sum), high_half(sum)),
              expected_message);
}

// With -1 for both halves the content is not summed, so any existing file passes. A missing file
// and an empty name both fail, the latter leaving nothing between the text's last space and the
// line end.
TEST_F(CheckDataFile, BothHalvesMinusOneTestOnlyThatTheFileExists) {
    folder.write("FLOR.IMG", "any content at all");
    check_data_file("FLOR.IMG", -1, -1);  // returns
    EXPECT_EQ(output_of_failed_check("NADA.IMG", -1, -1),
              "\nThere is an error in NADA.IMG\nPlease reinstall your software\n\n");
    EXPECT_EQ(output_of_failed_check("", -1, -1),
              "\nThere is an error in \nPlease reinstall your software\n\n");
}

TEST_F(CheckDataFile, WithoutStoredTextsNothingIsPrintedAndTheStatusIsStillOne) {
    // The empty output also shows that the check did not return, since the child would then have
    // printed "returned".
    EXPECT_EQ(output_of_failed_check("NADA.CRD", 0, 0, false), "");
}

}  // namespace
