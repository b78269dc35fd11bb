// verdanto-server: serves the VERDANTO web pages to a class and keeps every pupil's trials in
// a class folder, in the files a lab's native sessions write there. It refuses to run as root,
// and refuses a class folder that another server serves already (a lock on a file of its own
// there); it prints the address it serves on its first line, and the teacher key once, when it
// makes it, to a terminal. It ends cleanly on SIGTERM or SIGINT, every stored trial on the disk.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/install_layout.h"
#include "platform/dos/regular_file.h"
#include "platform/dos/translation.h"
#include "server/class_store.h"
#include "server/http_server.h"
#include "server/options.h"
#include "server/site_files.h"
#include "server/teacher_key.h"

namespace {

constexpr const char *program = "verdanto-server";
constexpr const char *server_lock_file = "verdanto-server.lock";
constexpr const char *installed_site = "../share/verdanto/site";
constexpr int status_fault = 1, status_bad_options = 2;

[[noreturn]] void stop(int status, const std::string &why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::exit(status);
}

std::string said(const char *format, const std::string &a, const char *b = "") {
    char text[1024];
    std::snprintf(text, sizeof text, format, a.c_str(), b);
    return text;
}

// The site: the one given, else the installed one.
std::string site_folder(const server_options &options) {
    if (!options.site.empty()) return options.site;
    const std::string installed = dos::installed_folder(installed_site);
    if (installed.empty())
        stop(status_bad_options,
             dos::translated("no web site found: give the folder the web build made, --site DIR"));
    return installed;
}

// The class folder becomes the current folder; made when missing.
void enter_class_folder(const std::string &folder) {
    if (::mkdir(folder.c_str(), 0770) != 0 && errno != EEXIST)
        stop(status_fault, said(dos::translated("cannot make the class folder %s: %s"), folder,
                                dos::error_text(errno)));
    if (::chdir(folder.c_str()) != 0)
        stop(status_fault, said(dos::translated("cannot use the class folder %s: %s"), folder,
                                dos::error_text(errno)));
}

// One server per class folder: two would each keep their own journal of names in memory. The
// lock lasts as long as the process.
void hold_the_folder(const std::string &folder) {
    const dos::regular_file_open opened = dos::open_regular_file(
        server_lock_file, dos::regular_file_access::read_write, true, 0600);
    if (opened.fd < 0)
        stop(status_fault, said(dos::translated("cannot open %s in the class folder: %s"),
                                server_lock_file,
                                opened.not_regular ? opened.not_regular : dos::error_text(errno)));
    if (dos::lock(opened.fd, 0, 0) != 0 && errno != EINVAL)
        stop(status_fault, said(dos::translated("another verdanto-server already serves the class "
                                                "folder %s; only one may serve a folder"),
                                folder));
}

}  // namespace

int main(int argc, char **argv) {
    server_options options;
    const std::string bad =
        parse_server_options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!bad.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, bad.c_str());
        std::fprintf(stderr, dos::translated("Try '%s --help'.\n"), program);
        return status_bad_options;
    }
    if (options.help) {
        std::fputs(server_usage_text(), stdout);
        return 0;
    }
    if (::geteuid() == 0)
        stop(status_bad_options,
             dos::translated("verdanto-server does not run as root: start it as the user that "
                             "owns the class folder (the Debian package's service has a user of "
                             "its own)"));
    const std::string site = site_folder(options);
    if (!open_site(site.c_str()) || !site_has("index.html"))
        stop(status_bad_options,
             said(dos::translated("%s is not the web site that the web build made (no "
                                  "index.html there)"),
                  site));
    // Signals are taken by this thread alone, and the serving threads never see them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    enter_class_folder(options.folder);
    hold_the_folder(options.folder);
    const std::string refused = open_class_store();
    if (!refused.empty()) stop(status_fault, refused);
    teacher_key key;
    const std::string no_key = load_teacher_key(key);
    if (!no_key.empty()) stop(status_fault, no_key);
    const std::string not_serving = start_http(options, key.key);
    if (!not_serving.empty()) stop(status_fault, not_serving);

    const bool v6 = options.address.find(':') != std::string::npos;
    std::printf(dos::translated("VERDANTO class server: http://%s%s%s:%u/ (class folder %s)\n"),
                v6 ? "[" : "", options.address.c_str(), v6 ? "]" : "", options.port,
                options.folder.c_str());
    // Shown once, to the person at the terminal: a service's output goes to the system's log,
    // where the key would stay for whoever may read the log.
    if (key.made && ::isatty(STDOUT_FILENO))
        std::printf(dos::translated("The teacher key, shown this once (kept in %s/%s): %s\n"),
                    options.folder.c_str(), teacher_key_file, key.key.c_str());
    else if (key.made)
        std::printf(dos::translated("The teacher key was made; it is kept in %s/%s\n"),
                    options.folder.c_str(), teacher_key_file);
    std::fflush(stdout);

    int signal_number = 0;
    sigwait(&ending, &signal_number);
    stop_http();
    close_class_store();
    return 0;
}
