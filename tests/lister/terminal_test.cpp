// reslist1 in a real terminal (a tmux pane): the screen as the terminal shows it, a pane too
// small for it, and the terminal once the last key has ended the program: its settings as
// they were, the last page left in its own screen.
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/lister/lister_fixture.h"
#include "tests/support/locales.h"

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

    // Starts a shell command in a tmux pane of the given size, in the test's folder.
    void start(const std::string &shell, int columns = 80, int rows = 25) {
        ASSERT_EQ(std::system((tmux + "new-session -d -x " + std::to_string(columns) + " -y " +
                               std::to_string(rows) + " -s lister -c '" + dir.string() +
                               "' \"LANG=C.UTF-8 sh -c '" + shell + "'\"")
                                  .c_str()),
                  0);
    }

    std::string shown() {
        std::string text;
        for (const std::u32string &row : capture()) text += narrow(row) + "\n";
        return text;
    }

    // The shared libraries that the program the pane's shell started has mapped.
    std::string libraries_of_the_program() {
        const std::string shell = output_of(tmux + "display-message -p -t lister '#{pane_pid}'");
        std::string child;
        std::ifstream(fs::path("/proc") / shell.substr(0, shell.find('\n')) / "task" /
                      shell.substr(0, shell.find('\n')) / "children") >>
            child;
        std::ifstream maps(fs::path("/proc") / child / "maps");
        std::string libraries, line;
        while (std::getline(maps, line))
            if (line.find(".so") != std::string::npos)
                libraries += line.substr(line.rfind(' ') + 1) + "\n";
        return libraries;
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
    start(shell);
    ASSERT_TRUE(eventually([&] { return at(capture(), 4, 68, 2) == U"4A"; }))
        << narrow(at(capture(), 1, 1, 80));

    // A text program loads nothing of the window, its graphics or its sound.
    const std::string libraries = libraries_of_the_program();
    EXPECT_NE(libraries.find("libtinfo"), std::string::npos) << libraries;
    for (const char *window_library : {"libSDL2", "libX11", "libasound", "libpulse", "window.so", "libncurses"})
        EXPECT_EQ(libraries.find(window_library), std::string::npos) << libraries;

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
    // The last page stays in the terminal's own screen, and what comes next comes below it.
    ASSERT_TRUE(eventually([&] { return narrow(at(capture(), 5, 1, 5)) == "ended"; })) << shown();
    const screen after = capture();
    EXPECT_EQ(at(after, 1, 20, 34), U"Listagens do ficheiro de reultados");
    EXPECT_EQ(at(after, 3, 1, 80), std::u32string(80, U'-'));
    EXPECT_EQ(at(after, 4, 5, 14), U"Joäo Conceiçao");
    EXPECT_EQ(at(after, 4, 72, 6), U"7.877m");
}

// In a real terminal a forged carriage return, line feed or backspace would move the cursor and
// a bell would ring: each shows as its glyph, and every row stays in its place.
TEST_F(TerminalRun, ForgedControlBytesLeaveEveryRowInItsPlace) {
    write_history("histori1.dat", forged_records());
    start("VERDANTO_BACKEND= VERDANTO_KEYS= '" + program(1) + "'; sleep 60");
    ASSERT_TRUE(eventually([&] { return at(capture(), 5, 5, 7) == U"Aluno 2"; })) << shown();
    const screen s = capture();
    EXPECT_EQ(at(s, 1, 20, 34), U"Listagens do ficheiro de reultados");
    EXPECT_EQ(at(s, 3, 1, 80), std::u32string(80, U'-'));
    EXPECT_EQ(at(s, 4, 1, 80), forged_row()) << shown();
    EXPECT_EQ(at(s, 5, 1, 2), U"2 ");
    EXPECT_EQ(at(s, 5, 72, 6), U"7.312m");
    EXPECT_TRUE(blank_row(s, 6)) << shown();
    EXPECT_EQ(output_of(tmux + "display-message -p -t lister '#{window_bell_flag}'"), "0\n")
        << "the bell rang";
}

// A terminal too small for the screen says so in the user's language, and a key typed while it
// does (to make the message go, say) turns no page that no one has seen: once the terminal is
// large enough, the first page is there, waiting for its key.
TEST_F(TerminalRun, ASmallTerminalSaysTheSizeNeededAndShowsTheFirstPageOnceLargeEnough) {
    struct language {
        const char *locale, *too_small, *needs, *has_now, *has_then;
    };
    const language languages[] = {
        {"C.UTF-8", "Terminal too small", "needs 80 x 25", "has 60 x 20", "has 80 x 24"},
        {"pt_PT.UTF-8", "Terminal demasiado pequeno", "precisa de 80 x 25", "tem 60 x 20",
         "tem 80 x 24"},
        {"en_US.UTF-8", "Terminal too small", "needs 80 x 25", "has 60 x 20", "has 80 x 24"},
    };
    write_history("histori1.dat", record_bytes<dados_aluno_e1>(pupil(1)));
    for (const language &l : languages) {
        SCOPED_TRACE(l.locale);
        const std::string settings = std::string(l.locale) == "C.UTF-8"
                                         ? "LANG=C.UTF-8"
                                         : test_support::locale_settings(dir, l.locale);
        ASSERT_FALSE(settings.empty()) << "the locale could not be compiled";
        // Each language in a tmux server of its own: a server just told to end may still hold
        // its socket, and a new session there would find it going.
        std::system((tmux + "kill-server 2> /dev/null").c_str());
        tmux = "tmux -u -L verdanto-lister-" + std::to_string(::getpid()) + "-" + l.locale + " ";
        fs::remove(dir / "status.txt");
        start(settings + " VERDANTO_BACKEND= VERDANTO_KEYS= \'" + program(1) +
                  "\'; echo \\$? > status.txt; sleep 60",
              60, 20);
        ASSERT_TRUE(eventually([&] {
            const std::string text = output_of(tmux + "capture-pane -p -t lister");
            return text.find(l.too_small) != std::string::npos &&
                   text.find(l.needs) != std::string::npos &&
                   text.find(l.has_now) != std::string::npos;
        })) << output_of(tmux + "capture-pane -p -t lister");
        EXPECT_EQ(shown().find("Listagens"), std::string::npos) << "no cut-off listing";
        std::system((tmux + "send-keys -t lister Space").c_str());

        std::system((tmux + "resize-window -t lister -x 80 -y 24").c_str());
        ASSERT_TRUE(eventually([&] {
            return output_of(tmux + "capture-pane -p -t lister").find(l.has_then) !=
                   std::string::npos;
        })) << shown();

        std::system((tmux + "resize-window -t lister -x 80 -y 25").c_str());
        ASSERT_TRUE(eventually([&] { return at(capture(), 4, 72, 6) == U"7.312m"; })) << shown();
        const screen s = capture();
        EXPECT_EQ(at(s, 1, 20, 34), U"Listagens do ficheiro de reultados");
        EXPECT_EQ(at(s, 2, 72, 9), U"Pontuacao");
        EXPECT_EQ(at(s, 4, 5, 7), U"Aluno 1");
        EXPECT_EQ(shown().find(l.too_small), std::string::npos) << shown();
        // The Space typed before is not taken: the one page waits for its key still.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(fs::exists(dir / "status.txt")) << "the listing ended on a key not seen";
        std::system((tmux + "send-keys -t lister Space").c_str());
        ASSERT_TRUE(eventually([&] { return fs::exists(dir / "status.txt"); }));
        EXPECT_TRUE(eventually([&] { return read_file("status.txt") == "0\n"; }));
    }
}

TEST_F(TerminalRun, AFatalMessageIsShownOnTheTerminalOnceItIsPutBack) {
    fs::create_directory(dir / "histori1.dat");
    // \\$: the status of the program, not of the shell that starts tmux.
    const std::string shell =
        "VERDANTO_BACKEND= VERDANTO_KEYS= '" + program(1) + "'; echo \\$? > status.txt; sleep 60";
    start(shell);
    ASSERT_TRUE(eventually([&] { return fs::exists(dir / "status.txt"); }));
    ASSERT_TRUE(eventually([&] { return read_file("status.txt") == "1\n"; }));
    EXPECT_NE(shown().find("The history file histori1.dat is a folder, not a regular file"),
              std::string::npos)
        << shown();
    EXPECT_EQ(output_of(tmux + "display-message -p -t lister '#{alternate_on}'"), "0\n");
}

}  // namespace
}  // namespace lister_test
