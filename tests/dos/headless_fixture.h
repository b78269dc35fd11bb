// Runs the platform headless inside the test process with a key script of the test's own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/testing.h"
#include "tests/support/headless_start.h"
#include "tests/support/scratch_folder.h"

// Each test gets a scratch folder that is also its working folder. SetUp does not start the
// platform: a test calls start itself, with its own keys and program kind, before it uses the
// console or the clock.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test_support::fresh_folder(
            std::string("dos-test-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        events = (folder / "events.txt").string();
        home = std::filesystem::current_path();
        std::filesystem::current_path(folder);  // snapshots are written here
    }
    void TearDown() override {
        // The platform is reset while its folder still exists; the process then leaves the folder
        // before it is deleted.
        dos::platform_reset_for_tests();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(folder);
    }

    void start(const std::string &script, dos::program_kind kind = dos::program_kind::text) {
        test_support::start_headless(kind, script, folder / "keys.txt", events);
    }

    // Reads the bytes unchanged; a file that cannot be opened gives an empty string.
    std::string read_file(const std::string &path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder, home;
    std::string events;
};
