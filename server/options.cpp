// The class server's command line: --folder DIR [--site DIR] [--port N] [--address A]
// [--behind-proxy] [--per-address N].
#include "server/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/translation.h"

namespace {

// Turns the argument list into a server_options, reading from left to right, and holds the help
// text. Parsing stops at the first bad argument with a translated message, and fields set before
// it stay set. Options not given keep the defaults of the struct, and a repeated option takes its
// last value. The empty string also comes back for --help, without a folder, so the caller has to
// look at help before it uses the rest.
constexpr unsigned long highest_port = 65535;
constexpr unsigned long most_per_address = 1000;

// The format must hold exactly one %s; a message longer than 511 bytes is cut there.
std::string said(const char *format, const std::string &what) {
    char text[512];
    std::snprintf(text, sizeof text, format, what.c_str());
    return text;
}

// A whole number from 1 to highest; false when the text is anything else.
bool whole_number(const std::string &text, unsigned long highest, unsigned &out) {
    // At most six characters, so the conversion below cannot overflow; leading zeros count, so
    // "008080" gives 8080 but "0008080" is refused.
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    // out is written only after this check, so a refused value leaves the default in place.
    if (value == 0 || value > highest) return false;
    out = static_cast<unsigned>(value);
    return true;
}

}  // namespace

std::string parse_server_options(const std::vector<std::string> &args, server_options &out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Returning here skips the folder check at the end. An earlier bad argument still
            // wins: "--port 0 --help" reports the port.
            out.help = true;
            return "";
        }
        if (arg == "--behind-proxy") {
            out.behind_proxy = true;
            continue;
        }
        const bool takes_value = arg == "--folder" || arg == "--site" || arg == "--port" ||
                                 arg == "--address" || arg == "--per-address";
        if (!takes_value) return said(dos::translated("unknown option %s"), arg);
        if (i + 1 == args.size()) return said(dos::translated("%s needs a value"), arg);
        // Moving i past the value keeps the loop from reading it as an option. The value is taken
        // as it stands, even when it begins with dashes.
        const std::string &value = args[++i];
        if (arg == "--folder") out.folder = value;
        if (arg == "--site") out.site = value;
        if (arg == "--address") out.address = value;
        // The name is compared first, so whole_number runs, and writes the port, only for this
        // option.
        if (arg == "--port" && !whole_number(value, highest_port, out.port))
            return said(dos::translated("--port wants a port number from 1 to 65535, not %s"),
                        value);
        if (arg == "--per-address" && !whole_number(value, most_per_address, out.per_address))
            return said(dos::translated("--per-address wants a number from 1 to 1000, not %s"),
                        value);
    }
    // An empty value given to --folder ends here too, the same as no --folder at all.
    if (out.folder.empty()) return dos::translated("the class folder is missing: --folder DIR");
    return "";
}

const char *server_usage_text() {
    return dos::translated(
        "Usage: verdanto-server --folder DIR [--site DIR] [--port N] [--address A]\n"
        "                       [--behind-proxy] [--per-address N]\n"
        "Serves the VERDANTO web pages to a class and keeps every pupil's trials in the class\n"
        "folder DIR, in the files that the programs of a lab write there (histori1.dat,\n"
        "histori2.dat, flor.pic), beside which it keeps the time each trial was received.\n"
        "\n"
        "  --folder DIR     the class folder (made when missing)\n"
        "  --site DIR       the web site that the web build made (by default the installed one)\n"
        "  --port N         the port to listen on (8080)\n"
        "  --address A      the address to listen on (127.0.0.1; 0.0.0.0 for every network)\n"
        "  --behind-proxy   requests come through a reverse proxy on this machine, which names\n"
        "                   the client in X-Real-IP\n"
        "  --per-address N  connections at once from one client address (64; a browser keeps up\n"
        "                   to 6, so a class behind one address wants more)\n"
        "\n"
        "At its first start the server makes the teacher key, keeps it in DIR/teacher.key and\n"
        "prints it once; the teacher's page (professor.html) asks for it.\n");
}
