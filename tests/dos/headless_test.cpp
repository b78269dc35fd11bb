#include "tests/dos/headless_fixture.h"

#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"

namespace {

// The pause of the trial screen: a busy wait on the clock.
long ticks_of_pause(double seconds) {
    dos::clock_t t0 = dos::clock();
    dos::clock_t t = t0;
    while ((t - t0) / dos::CLK_TCK < seconds) t = dos::clock();
    return t - t0;
}

TEST_F(Headless, ABusyWaitTakesTheTicksOfTheRealMachine) {
    start("");
    EXPECT_EQ(ticks_of_pause(0.6), 11);
    EXPECT_EQ(ticks_of_pause(0.4), 8);
    EXPECT_EQ(ticks_of_pause(1.0), 19);
}

TEST_F(Headless, DelayAndTheCalendarFollowTheVirtualClock) {
    start("");
    std::time_t t0 = dos::time(nullptr);
    long b0 = dos::biostime(0, 0);
    dos::clock_t c0 = dos::clock();
    dos::delay(10000);
    EXPECT_EQ(dos::clock() - c0, 182);  // 10 s at 18.2065 ticks a second
    EXPECT_EQ(dos::biostime(0, 0) - b0, 182);
    EXPECT_EQ(dos::time(nullptr) - t0, 10);
    // The calendar starts at the same moment on every run.
    dos::platform_reset_for_tests();
    start("");
    EXPECT_EQ(dos::time(nullptr), t0);
    EXPECT_EQ(dos::biostime(0, 0), b0);
}

TEST_F(Headless, OneEmptyPollNeverTakesAScriptedKey) {
    start("A B");
    // Emptying the buffer after an animation: one empty poll, then the program waits.
    while (dos::kbhit()) dos::getch();
    EXPECT_EQ(dos::getch(), 'A');
    // Polling alone presses the next key once the empty polls have gone on for 50 ms; the
    // third poll sleeps until then, as a real backend sleeps until the key comes.
    dos::clock_t t0 = dos::clock();
    int polls = 0;
    while (!dos::kbhit()) ++polls;
    EXPECT_EQ(polls, 2);
    EXPECT_LE(dos::clock() - t0, 1);
    EXPECT_EQ(dos::getch(), 'B');
}

TEST_F(Headless, ClockReadsBetweenPollsDoNotBreakTheStreak) {
    start("A");
    int polls = 0;
    while (!dos::kbhit()) {
        ++polls;
        dos::clock();
    }
    // The first empty poll starts the streak; the third sleeps until it is 50 ms old.
    EXPECT_EQ(polls, 2);
}

// The waits of a plant, a record celebration and a wilting, each started where the last one
// ended: every wait lasts its ticks, not a tick more, and it sleeps rather than spins.
long ticks_of_waits(const std::vector<double> &waits, long *reads = nullptr) {
    dos::clock_t start = dos::clock();
    long count = 0;
    for (double seconds : waits) {
        dos::clock_t t0 = dos::clock();
        while ((dos::clock() - t0) / dos::CLK_TCK < seconds) ++count;
    }
    if (reads) *reads = count;
    return dos::clock() - start;
}

TEST_F(Headless, WaitsThatFollowEachOtherLastTheirTicksExactly) {
    start("");
    long reads = 0;
    EXPECT_EQ(ticks_of_waits(std::vector<double>(124, 0.05), &reads), 124) << "stem rows";
    EXPECT_LE(reads, 124 * 2) << "a wait for the next tick sleeps after a reading or two";
    std::vector<double> flashes;
    for (int i = 0; i < 5; ++i) flashes.insert(flashes.end(), {0.6, 0.4});
    EXPECT_EQ(ticks_of_waits(flashes), 5 * (11 + 8)) << "record flashes";
    EXPECT_EQ(ticks_of_waits(std::vector<double>(5, 0.5)), 5 * 10) << "wilting phases";
}

TEST_F(Headless, AKeyReadLetsTheNextWaitStartAtOnce) {
    start("1 2 3");
    // A field that reads a key and starts its cursor cycle again: the cycle keeps its ticks.
    for (int key = 0; key < 3; ++key) {
        dos::clock_t t0 = dos::clock();
        while (!dos::kbhit()) {}
        dos::getch();
        dos::clock_t cycle = dos::clock();
        while ((dos::clock() - cycle) / dos::CLK_TCK < 1.0) {}
        EXPECT_EQ(dos::clock() - cycle, 19) << "key " << key << " after " << dos::clock() - t0;
    }
}

// A field's cursor cycle as the program polls it, telling the run-time the tick it waits
// for: counts the clock readings the loop is given, and ends at that tick or at a key.
struct polled_wait {
    long ticks;  // from t0 to the reading that ended the loop
    int reads;
};
polled_wait poll_until(dos::clock_t t0, long ticks, bool hint) {
    if (hint) dos::polling_waits_for_clock(t0 + ticks);
    int reads = 0;
    dos::clock_t t = t0;
    while (!dos::kbhit() && (t = dos::clock()) - t0 < ticks) ++reads;
    return {dos::clock() - t0, reads};
}

TEST_F(Headless, ALoopThatTellsItsTickSleepsUntilItOrAKey) {
    start("@wait 5 A @wait 5 B");
    for (long ticks : {10, 19, 1}) {
        dos::clock_t t0 = dos::clock();
        polled_wait told = poll_until(t0, ticks, true);
        EXPECT_EQ(told.ticks, ticks) << "the loop ends at its tick";
        EXPECT_LE(told.reads, 3) << "and sleeps until then, not tick by tick";
    }
    dos::clock_t t0 = dos::clock();
    EXPECT_GE(poll_until(t0, 19, false).reads, 19) << "untold, a wait wakes at every tick";
    // The key ends the sleep at its moment: 5 s and 50 ms after the first empty poll.
    t0 = dos::clock();
    polled_wait keyed = poll_until(t0, 1000, true);
    EXPECT_LT(keyed.ticks, 1000);
    EXPECT_EQ(dos::getch(), 'A');
    // The key read ends the hint: the next loop that tells nothing wakes at each tick again.
    t0 = dos::clock();
    EXPECT_GE(poll_until(t0, 5, false).reads, 5);
}

TEST_F(Headless, TheBlinkingCursorsBiosCountIsToldInTheDayUnderWay) {
    start("");
    long b0 = dos::biostime(0, 0);
    dos::polling_waits_for_biostime(b0 + 11);
    int reads = 0;
    while (dos::biostime(0, 0) - b0 <= 10) ++reads;
    EXPECT_EQ(dos::biostime(0, 0) - b0, 11);
    EXPECT_LE(reads, 3);
}

// A key that falls due as the program looks at the keyboard is pressed at that look, not
// after the sleep the look was about to begin: a real pupil's key is in the buffer already.
// Here the clock's sleep ends at the key's moment and the next look is a millisecond after it.
TEST_F(Headless, AKeyDueAtAPollIsPressedThereRatherThanAfterTheSleep) {
    start("A");
    dos::clock_t t0 = dos::clock();
    polled_wait keyed = poll_until(t0, 1000, true);
    EXPECT_LE(keyed.ticks, 1) << "50 ms after the first empty poll";
    EXPECT_EQ(dos::getch(), 'A');
}

TEST_F(Headless, WaitLengthensTheNextWaitForGetchAndForPolls) {
    start("A @wait 2 B @wait 1 C");
    EXPECT_EQ(dos::getch(), 'A');
    dos::clock_t t0 = dos::clock();
    EXPECT_EQ(dos::getch(), 'B');
    EXPECT_EQ(dos::clock() - t0, 36);  // 2 s
    t0 = dos::clock();
    while (!dos::kbhit()) {}
    EXPECT_EQ(dos::clock() - t0, 19);  // 1 s and 50 ms
    EXPECT_EQ(dos::getch(), 'C');
}

TEST_F(Headless, AnExtendedKeyIsOnePressWithTwoCodes) {
    start("Up Enter F10 S");
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_TRUE(dos::kbhit());  // the second code is waiting
    EXPECT_EQ(dos::getch(), dos::SCAN_UP);
    EXPECT_EQ(dos::bioskey(0), 0x1C0D);
    EXPECT_EQ(dos::bioskey(1), 0);  // one empty poll: no key yet
    EXPECT_EQ(dos::bioskey(0), 0x4400);
    while (!dos::bioskey(1)) {}
    EXPECT_EQ(dos::bioskey(1), 0x1F53);  // a peek leaves the key in the buffer
    EXPECT_EQ(dos::getch(), 'S');
}

TEST_F(Headless, TheEventsFileTellsKeysBellsTonesAndTheExit) {
    start("Up x");
    dos::getch();
    dos::getch();
    dos::delay(1000);
    dos::putchar(7);
    dos::sound(1000);
    dos::delay(100);
    dos::nosound();
    dos::getch();
    EXPECT_EXIT(dos::exit(5), ::testing::ExitedWithCode(5), "");
    dos::platform_reset_for_tests();
    EXPECT_EQ(read_file(events), "0 wait\n"
                                 "0 key 0 72\n"
                                 "18 bell\n"
                                 "20 tone 1000 100\n"
                                 "20 wait\n"
                                 "20 key 120 45\n"
                                 "20 exit 5\n");
}

int hook_calls = 0;
void count_hook() {
    ++hook_calls;
    std::fprintf(stderr, "hook ran\n");
}

TEST_F(Headless, AScriptThatRunsOutEndsTheProgramThroughTheHookWithStatus3) {
    start("@snap end.txt");
    dos::set_shutdown_hook(count_hook);
    dos::gotoxy(20, 1);
    dos::printf("ready");
    EXPECT_EXIT(dos::getch(), ::testing::ExitedWithCode(3), "hook ran");
    // The death test ran in a child: this process still waits with its script untouched.
    EXPECT_EQ(hook_calls, 0);
}

TEST_F(Headless, SnapshotOfTheTextScreenWhenTheProgramNextWaits) {
    start("@snap page.txt Space");
    dos::clrscr();
    dos::gotoxy(20, 1);
    dos::printf("Listagens \x87\x80\n%s", "-");
    EXPECT_EQ(dos::getch(), ' ');
    std::string text = read_file((folder / "page.txt").string());
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_EQ(text.substr(0, 35), std::string(19, ' ') + "Listagens çÇ  ");
    EXPECT_EQ(text.substr(text.find('\n') + 1, 2), "- ");
    EXPECT_NE(read_file(events).find("snap page.txt"), std::string::npos);
}

void fail_while_closing_the_screen() { dos::fatal(4, "second\n"); }

// A fatal error from inside the end of another (the screen fails as it closes) ends the program
// at once with the first error's status and both messages, where closing the screen again would
// only fail again, without end.
TEST_F(Headless, AFatalErrorWhileAnotherEndsTheProgramEndsItAtOnce) {
    start("", dos::program_kind::graphics);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, "");
    ASSERT_EQ(gfx::graphresult(), gfx::grOk);
    gfx::set_display_hooks({nullptr, fail_while_closing_the_screen, nullptr});
    EXPECT_EXIT(dos::fatal(1, "first\n"), ::testing::ExitedWithCode(1), "second");
    gfx::set_display_hooks({nullptr, nullptr, nullptr});
    gfx::closegraph();
}

TEST(VideoRegisters, TheBorderServicesRecordWhatTheySet) {
    dos::REGS r{};
    r.h.ah = 0x0B;
    r.h.bh = 0;
    r.h.bl = 9;
    dos::int86(0x10, &r, &r);
    EXPECT_EQ(dos::bios_border_colour(), 9);
    // Index, then data; reading 3DAh first puts the flip-flop back to the index state.
    dos::outportb(0x3C0, 0x05);
    dos::inportb(0x3DA);
    dos::outportb(0x3C0, 0x11);
    dos::outportb(0x3C0, 63);
    EXPECT_EQ(dos::overscan_register(), 63);
    dos::outportb(0x3C0, 0x10);  // another register: the overscan keeps its value
    dos::outportb(0x3C0, 7);
    EXPECT_EQ(dos::overscan_register(), 63);
    dos::platform_reset_for_tests();
    EXPECT_EQ(dos::overscan_register(), -1);
}

TEST(HeadlessStart, ABadScriptStopsTheProgramNamingTheLine) {
    std::string keys = ::testing::TempDir() + "bad-keys.txt";
    std::ofstream(keys) << "Enter\nNoSuchKey\n";
    setenv("VERDANTO_BACKEND", "headless", 1);
    setenv("VERDANTO_KEYS", keys.c_str(), 1);
    dos::platform_reset_for_tests();
    EXPECT_EXIT(dos::platform_start(dos::program_kind::graphics), ::testing::ExitedWithCode(2),
                "bad-keys.txt line 2: unknown key name");
    setenv("VERDANTO_BACKEND", "nosuch", 1);
    EXPECT_EXIT(dos::platform_start(dos::program_kind::graphics), ::testing::ExitedWithCode(2),
                "VERDANTO_BACKEND");
}

}  // namespace
