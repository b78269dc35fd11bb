// Loading a page file, stepping through its pages, and releasing it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/pages/pages_fixture.h"
#include "toolkit/pages/page_file.h"
#include "toolkit/pages/page_markup.h"

namespace {

using namespace pages_test;

// The loaded text outlives a single call of show_page_file: page_load fills it, page_show steps
// through it and page_release drops it, so the tests depend on that order. The folder is a member,
// so it is the current directory before SetUp runs and until TearDown is over, and plain file
// names resolve there.
class PageFile : public ::testing::Test {
protected:
    void SetUp() override {
        start_headless();
        open_adapter("vga");
    }
    void TearDown() override {
        // Releases what the test loaded, so the next test starts without a text; a release with
        // nothing loaded is harmless and gives 1 too.
        show_page_file("", page_release);
        dos::platform_reset_for_tests();
    }
    scratch_folder folder;
};

TEST_F(PageFile, LoadRefusesMissingAndEmptyFiles) {
    EXPECT_EQ(show_page_file("NADA.CRD", page_load), 0);
    folder.write("VAZIO.CRD", "");
    EXPECT_EQ(show_page_file("VAZIO.CRD", page_load), 0);
    EXPECT_EQ(page_file_text(), nullptr);
    EXPECT_EQ(show_page_file("", 1024), 0);  // not a command
}

TEST_F(PageFile, TextModeFoldsCrLfAndTheTextEndsAtTheLastByteRead) {
    folder.write("DOS.CRD", "#POS 1\r\nUm\r\nDois\r\n");
    ASSERT_EQ(show_page_file("DOS.CRD", page_load), 1);
    ASSERT_NE(page_file_text(), nullptr);
    EXPECT_STREQ(page_file_text(), "#POS 1\nUm\nDois\n");

    // The literal is split after \x1a because a hexadecimal escape takes as many digits as follow,
    // and the "de" of "depois" would be read as two more.
    folder.write("FIM.CRD", std::string("Um\nDois\x1a"
                                        "depois do fim\n"));
    ASSERT_EQ(show_page_file("FIM.CRD", page_load), 1);
    EXPECT_STREQ(page_file_text(), "Um\nDois");
}

TEST_F(PageFile, TheFileIsFoundThroughPath) {
    fs::create_directory(folder.path() / "bin");
    write_file(folder.path() / "bin" / "LONGE.CRD", "Longe\n");
    // The file is not in the current directory, so PATH has to lead to it; the folder's destructor
    // puts the old PATH back.
    setenv("PATH", (folder.path() / "bin").c_str(), 1);
    ASSERT_EQ(show_page_file("LONGE.CRD", page_load), 1);
    EXPECT_STREQ(page_file_text(), "Longe\n");
}

TEST_F(PageFile, PagesAreShownInTurnAndNothingAfterTheLast) {
    folder.write("TRES.CRD", "Um\n#NEWPAGE\nDois\n#NEWPAGE\nTres\n");
    ASSERT_EQ(show_page_file("TRES.CRD", page_load), 1);

    const char *pages[] = {"Um\n", "Dois\n", "Tres\n"};
    for (int i = 0; i < 3; ++i) {
        // Each page draws what the same text drawn alone draws.
        gfx::cleardevice();
        render_page(pages[i]);
        screen alone = grab_screen();
        gfx::cleardevice();
        // The result tells whether another page follows: 1, 1, then 0 with the third page, which
        // is still drawn.
        EXPECT_EQ(show_page_file("", page_show), i < 2 ? 1 : 0) << "page " << i;
        EXPECT_EQ(grab_screen(), alone) << "page " << i;
        EXPECT_FALSE(screen_is_blank());
    }
    gfx::cleardevice();
    EXPECT_EQ(show_page_file("", page_show), 0);
    EXPECT_TRUE(screen_is_blank());
}

TEST_F(PageFile, ReleaseFreesTheTextAndLeavesNothingToShow) {
    folder.write("DUAS.CRD", "Um\n#NEWPAGE\nDois\n");
    ASSERT_EQ(show_page_file("DUAS.CRD", page_load), 1);
    EXPECT_EQ(show_page_file("", page_release), 1);
    EXPECT_EQ(page_file_text(), nullptr);
    gfx::cleardevice();
    EXPECT_EQ(show_page_file("", page_show), 0);
    EXPECT_TRUE(screen_is_blank());
    EXPECT_EQ(show_page_file("", page_release), 1);
}

TEST_F(PageFile, AFileOf65535BytesOrMoreIsRefused) {
    // Lines of 80 bytes: 820 of them make 65600 bytes, which substr then cuts to exactly 65535 and
    // 65534, the two sides of the limit.
    std::string line = std::string(79, 'x') + "\n";
    std::string big;
    while (big.size() < 65535) big += line;
    folder.write("GRANDE.CRD", big.substr(0, 65535));
    EXPECT_EQ(show_page_file("GRANDE.CRD", page_load), 0);
    folder.write("GRANDE.CRD", big.substr(0, 65534));
    EXPECT_EQ(show_page_file("GRANDE.CRD", page_load), 1);
    EXPECT_EQ(std::strlen(page_file_text()), 65534u);
}

}  // namespace
