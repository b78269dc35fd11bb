// Programs that a test runs as child processes, each in a folder of its own with the
// environment the test gives it, its standard output and error caught in out.txt and err.txt
// there; and a built program of ours run headless to its end, with its status, output and
// events.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/events_file.h"

namespace test_support {

class child_process {
public:
    child_process() = default;
    child_process(const child_process &) = delete;
    child_process &operator=(const child_process &) = delete;
    ~child_process();  // a child still running is killed

    // Starts argv (argv[0] a path, or a name found through PATH) in folder. Each entry of
    // environment sets a variable ("NAME=VALUE") or removes one ("NAME"), in the test's own
    // environment, or in an empty one with only_environment. False when it cannot start.
    bool start(const std::vector<std::string> &argv, const std::filesystem::path &folder,
               const std::vector<std::string> &environment, bool only_environment = false);
    bool finished();  // without waiting
    int wait();       // until it has ended: its exit status
    // Its exit status once finished: the code it exited with, 128 + the signal that ended it.
    int exit_code() const { return status_; }
    pid_t pid() const { return pid_; }
    std::string output() const;  // what it wrote on standard output
    std::string errors() const;  // what it wrote on standard error

private:
    void note_status(int raw);

    pid_t pid_ = -1;
    int status_ = -1;
    std::filesystem::path folder_;
};

struct finished_program {
    int status = -1;
    std::string output;  // standard output, then standard error
    std::vector<event> events;
};

// Runs one of the built programs in folder on the headless backend, without a display: the
// key script written to keys.txt there, the events to events.txt, and the environment changed
// as child_process::start changes it (VERDANTO_ADAPTER, say).
finished_program run_headless(const std::filesystem::path &program,
                              const std::filesystem::path &folder, const std::string &keys,
                              const std::vector<std::string> &environment = {});

}  // namespace test_support
