// Options in the GNU style: short and long forms, "--name=value" or "--name value", "--" ends
// them.
#include "report/options.h"

#include <iterator>

#include "report/history_reading.h"

const char *const usage_text =
    "Usage: verdanto-report [OPTION]... FILE...\n"
    "Writes the trials of the history files FILE (histori1.dat of growsim1, histori2.dat of\n"
    "growsim2) as CSV for a spreadsheet, or as a report page with charts for a browser.\n"
    "The edition of each file is known from its name: histori1*.dat or histori2*.dat.\n"
    "\n"
    "  --csv              CSV, one row per trial (the default)\n"
    "  --html             the report: per pupil the trials, the best height and a chart\n"
    "  -s, --semicolon    CSV separated by semicolons, with decimal commas\n"
    "  -e, --edition=N    read files whose name does not tell the edition as edition N (1, 2)\n"
    "  -o, --output=FILE  write to FILE, replaced only once complete (default: standard output)\n"
    "  -h, --help         show this help and end\n"
    "\n"
    "Exit status: 0 when written, 1 when a file is missing, unreadable or not a history file\n"
    "of its edition (nothing is written then), 2 for a bad command line.\n";

namespace {

// An option's value: the rest of "--name=value" or "-xvalue", else the next argument.
bool take_value(const std::vector<std::string> &args, std::size_t &i, std::size_t name_length,
                std::string &value) {
    const std::string &arg = args[i];
    if (arg.size() > name_length) {
        value = arg.substr(name_length + (arg[name_length] == '=' ? 1 : 0));
        return true;
    }
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

bool is_option(const std::string &arg, const char *short_name, const char *long_name) {
    const std::string long_form = long_name;
    return arg.rfind(short_name, 0) == 0 || arg == long_form || arg.rfind(long_form + "=", 0) == 0;
}

}  // namespace

std::string parse_options(const std::vector<std::string> &args, report_options &out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        std::string value;
        if (arg == "--") {
            out.files.insert(out.files.end(), args.begin() + i + 1, args.end());
            break;
        } else if (arg.empty() || arg[0] != '-' || arg == "-") {
            out.files.push_back(arg);
        } else if (arg == "--csv") {
            out.kind = output_kind::csv;
        } else if (arg == "--html") {
            out.kind = output_kind::html;
        } else if (arg == "-s" || arg == "--semicolon") {
            out.semicolons = true;
        } else if (arg == "-h" || arg == "--help") {
            out.help = true;
        } else if (is_option(arg, "-e", "--edition")) {
            if (!take_value(args, i, arg[1] == '-' ? 9 : 2, value)) return "--edition needs 1 or 2";
            if (value != "1" && value != "2") return "--edition takes 1 or 2, not '" + value + "'";
            out.fallback = &edition_table[value[0] - '1'];
        } else if (is_option(arg, "-o", "--output")) {
            if (!take_value(args, i, arg[1] == '-' ? 8 : 2, value) || value.empty())
                return "--output needs a file name";
            out.output = value;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    if (out.help) return "";
    if (out.kind == output_kind::html && out.semicolons)
        return "--semicolon is for the CSV, not for --html";
    if (out.files.empty()) return "no history file given";
    // A CSV or page written under a history file's name would replace the pupils' trials.
    if (!out.output.empty() && edition_from_name(out.output))
        return "--output " + out.output +
               " is a history file's name; the report never replaces one";
    return "";
}
