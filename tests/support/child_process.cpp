/*
 * Runs a program through /bin/sh in a given folder, reaps it and reads back the text it left
 * there. A positive pid_ means a child still to be reaped: finished, wait and the destructor act
 * only on such a pid_, and note_status clears it once the status is known. run_headless sets the
 * order: key file, start, wait, and only then the output and event files.
 */
#include "tests/support/child_process.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace test_support {
namespace {

std::string file_text(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string name_of(const std::string &entry) { return entry.substr(0, entry.find('=')); }

// The environment of the child: the test's own (or none), with the changes.
std::vector<std::string> environment_of(const std::vector<std::string> &changes, bool only) {
    std::vector<std::string> out;
    if (!only)
        for (char **e = environ; *e; ++e) out.emplace_back(*e);
    for (const std::string &change : changes) {
        // Old entries of that name go first, so the last change wins: "A=1" then "A=2" leaves just
        // "A=2", and a bare "A" leaves none.
        std::erase_if(out, [&](const std::string &e) { return name_of(e) == name_of(change); });
        if (change.find('=') != std::string::npos) out.push_back(change);
    }
    return out;
}

}  // namespace

child_process::~child_process() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool child_process::start(const std::vector<std::string> &argv, const std::filesystem::path &folder,
                          const std::vector<std::string> &environment, bool only_environment) {
    folder_ = folder;
    // Through the shell, which enters the folder and sends the streams to their files.
    std::vector<std::string> command = {
        "/bin/sh", "-c", "cd \"$0\" && exec \"$@\" >out.txt 2>err.txt", folder.string()};
    // The folder is $0 and argv becomes "$@", so spaces in either need no escaping. The exec gives
    // the program the shell's own pid, which kill and waitpid then reach.
    command.insert(command.end(), argv.begin(), argv.end());
    const std::vector<std::string> env = environment_of(environment, only_environment);
    std::vector<char *> args, envp;
    for (const std::string &a : command) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    // Success here means that the shell started; a program it cannot find shows up later, as
    // status 127 from wait.
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, args.data(), envp.data()) == 0) return true;
    pid_ = -1;
    return false;
}

void child_process::note_status(int raw) {
    // An exit with code 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    pid_ = -1;
}

bool child_process::finished() {
    int raw = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, which leaves pid_ as it was.
    if (pid_ > 0 && waitpid(pid_, &raw, WNOHANG) == pid_) note_status(raw);
    return pid_ < 0;
}

int child_process::wait() {
    int raw = 0;
    if (pid_ > 0 && waitpid(pid_, &raw, 0) == pid_) note_status(raw);
    return status_;
}

std::string child_process::output() const { return file_text(folder_ / "out.txt"); }
std::string child_process::errors() const { return file_text(folder_ / "err.txt"); }

finished_program run_headless(const std::filesystem::path &program,
                              const std::filesystem::path &folder, const std::string &keys,
                              const std::vector<std::string> &environment) {
    std::ofstream(folder / "keys.txt") << keys << "\n";
    std::vector<std::string> env = {"DISPLAY", "VERDANTO_BACKEND=headless",
                                    "VERDANTO_KEYS=keys.txt", "VERDANTO_EVENTS=events.txt"};
    // Added last, so the caller's entries override the defaults above.
    env.insert(env.end(), environment.begin(), environment.end());
    child_process child;
    finished_program run;
    if (!child.start({program.string()}, folder, env)) return run;
    run.status = child.wait();
    run.output = child.output() + child.errors();
    run.events = read_events(folder / "events.txt");
    return run;
}

}  // namespace test_support
