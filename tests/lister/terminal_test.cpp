// reslist1 in a real terminal (a tmux pane of 80 x 25): the screen as the terminal shows it,
// and the terminal as it was once the last key has ended the program.
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/lister/lister_fixture.h"

namespace lister_test {
namespace {

std::string output_of(const std::string &command) {
    std::string out;
    if (std::FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class TerminalRun : public ListerRun {
protected:
    void SetUp() override {
        ListerRun::SetUp();
        if (std::system("command -v tmux > /dev/null") != 0)
            GTEST_SKIP() << "tmux is not installed";
        tmux = "tmux -u -L verdanto-lister-" + std::to_string(::getpid()) + " ";
    }
    void TearDown() override {
        if (!tmux.empty()) std::system((tmux + "kill-server 2> /dev/null").c_str());
        ListerRun::TearDown();
    }

    screen capture() {
        screen rows;
        const std::string text = output_of(tmux + "capture-pane -p -t lister");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            rows.push_back(decode_utf8(text.substr(start, end - start)));
        return rows;
    }

    // Polls until the condition holds, for at most ten seconds.
    template <typename Condition>
    bool eventually(Condition condition) {
        for (int i = 0; i < 200; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string tmux;
};

TEST_F(TerminalRun, ShowsTheColumnsAndRestoresTheTerminalAfterTheLastKey) {
    write_history("histori1.dat",
                  record_bytes<dados_aluno_e1>({"42 ",
                                                "Jo\x84o Concei\x87"
                                                "ao",
                                                "0", "57", "0.19", "4A", "7.877m"}));
    const std::string shell = "stty -a > before.txt; VERDANTO_BACKEND= VERDANTO_KEYS= '" +
                              program(1) +
                              "'; echo $? > status.txt; stty -a > after.txt; echo ended; sleep 60";
    ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 -s lister -c '" + dir.string() +
                           "' \"LANG=C.UTF-8 sh -c '" + shell + "'\"")
                              .c_str()),
              0);
    ASSERT_TRUE(eventually([&] { return at(capture(), 4, 68, 2) == U"4A"; }))
        << narrow(at(capture(), 1, 1, 80));

    const screen s = capture();
    EXPECT_EQ(at(s, 1, 20, 34), U"Listagens do ficheiro de reultados");
    EXPECT_EQ(at(s, 2, 43, 4), U"[  A");
    EXPECT_EQ(at(s, 3, 1, 80), std::u32string(80, U'-'));
    EXPECT_EQ(at(s, 4, 1, 3), U"42 ");
    EXPECT_EQ(at(s, 4, 5, 14), U"Joäo Conceiçao");
    EXPECT_EQ(at(s, 4, 50, 2), U"57");
    EXPECT_EQ(at(s, 4, 58, 4), U"0.19");
    EXPECT_EQ(at(s, 4, 72, 6), U"7.877m");

    std::system((tmux + "send-keys -t lister Space").c_str());
    ASSERT_TRUE(eventually(
        [&] { return fs::exists(dir / "after.txt") && fs::file_size(dir / "after.txt") > 0; }));
    EXPECT_EQ(read_file("status.txt"), "0\n");
    EXPECT_EQ(read_file("after.txt"), read_file("before.txt")) << "terminal modes put back";
    EXPECT_EQ(output_of(tmux + "display-message -p -t lister '#{alternate_on}'"), "0\n");
    ASSERT_TRUE(eventually([&] { return narrow(at(capture(), 1, 1, 5)) == "ended"; }))
        << "the shell's own screen is back";
}

TEST_F(TerminalRun, AFatalMessageIsShownOnTheTerminalOnceItIsPutBack) {
    fs::create_directory(dir / "histori1.dat");
    // \\$: the status of the program, not of the shell that starts tmux.
    const std::string shell =
        "VERDANTO_BACKEND= VERDANTO_KEYS= '" + program(1) + "'; echo \\$? > status.txt; sleep 60";
    ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 -s lister -c '" + dir.string() +
                           "' \"LANG=C.UTF-8 sh -c '" + shell + "'\"")
                              .c_str()),
              0);
    ASSERT_TRUE(eventually([&] { return fs::exists(dir / "status.txt"); }));
    ASSERT_TRUE(eventually([&] { return read_file("status.txt") == "1\n"; }));
    std::string shown;
    for (const std::u32string &row : capture()) shown += narrow(row) + "\n";
    EXPECT_NE(shown.find("Cannot open the history file histori1.dat: Is a directory"),
              std::string::npos)
        << shown;
    EXPECT_EQ(output_of(tmux + "display-message -p -t lister '#{alternate_on}'"), "0\n");
}

}  // namespace
}  // namespace lister_test
