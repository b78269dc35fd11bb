// Options in the GNU style: short and long forms, "--name=value" or "--name value", "--" ends
// them.
#include "report/options.h"

#include "report/history_reading.h"
#include "report/messages.h"
#include "report/shown_text.h"

// The whole text is one key of the catalogue, so any change to it, even in the spacing, needs the
// same change in the translations. The caller prints it as plain text, not as a format.
const char *usage_text() {
    return dos::translated(
        "Usage: verdanto-report [OPTION]... FILE...\n"
        "Writes the trials of the history files FILE (histori1.dat of growsim1, histori2.dat of\n"
        "growsim2) as CSV or as a workbook for a spreadsheet, or as a report page with charts\n"
        "for a browser. The edition of each file is known from its name: histori1*.dat or\n"
        "histori2*.dat.\n"
        "\n"
        "  --csv              CSV with commas and decimal points, one row per trial (the\n"
        "                     default), for a spreadsheet in English\n"
        "  -s, --semicolon    CSV with semicolons and decimal commas, for a spreadsheet in\n"
        "                     Portuguese\n"
        "  --xlsx             a workbook (.xlsx) of typed cells, right in any language: the\n"
        "                     trials, the summaries per problem and per pupil, the files\n"
        "  --html             the report page: per problem and per pupil the best heights,\n"
        "                     each pupil's trials and charts\n"
        "  -t, --title=TEXT   the class's name, as the title of the page and the workbook\n"
        "  -e, --edition=N    read files whose name does not tell the edition as edition N (1, 2)\n"
        "  -f, --folder=DIR   read the class folder DIR: its histori1.dat and histori2.dat, and\n"
        "                     when the class server kept them, the times it received the trials\n"
        "  -o, --output=FILE  write to FILE (\"-\": standard output, the default); a file is\n"
        "                     replaced only once complete, a FIFO or a device written into\n"
        "  -h, --help         show this help and end\n"
        "\n"
        "Exit status: 0 when written, 1 when a file is missing, unreadable or not a history file\n"
        "of its edition (nothing is written then) or the output cannot be written, 2 for a bad\n"
        "command line.\n");
}

namespace {

// An option's value: the rest of "--name=value" or "-xvalue", else the next argument.
bool take_value(const std::vector<std::string> &args, std::size_t &i, std::size_t name_length,
                std::string &value) {
    // The reference stays on the option itself when i moves on to the next argument below.
    const std::string &arg = args[i];
    // Something follows the name in the same argument. "--edition=2" has a name of 9 characters,
    // then "=", so the value starts at 10; "-e2" has a name of 2 and no "=", so it starts at 2.
    // "--title=" gives an empty value and still counts as given.
    if (arg.size() > name_length) {
        value = arg.substr(name_length + (arg[name_length] == '=' ? 1 : 0));
        return true;
    }
    // False only when the option ends the command line.
    if (i + 1 >= args.size()) return false;
    // Moves the caller's index too, so that the loop does not take the value for a file name. The
    // value may itself begin with "-", as in "-o -".
    value = args[++i];
    return true;
}

// A short name matches as a prefix, to admit "-e2". It cannot catch a long form, whose second
// character is "-". A long name must be whole or followed by "=", so "--editions" is not taken for
// "--edition".
bool is_option(const std::string &arg, const std::string &short_name, const std::string &long_name) {
    return arg.rfind(short_name, 0) == 0 || arg == long_name || arg.rfind(long_name + "=", 0) == 0;
}

// Called only after is_option has matched, so arg has at least two characters.
std::size_t name_length(const std::string &arg, const std::string &long_name) {
    return arg[1] == '-' ? long_name.size() : 2;
}

}  // namespace

// Goes through the arguments once, then checks what they ask for together. Returns "" when they
// are good, else the message for the user; at the first bad argument it stops, with out partly
// filled. Of --csv, --html and --xlsx the last one given counts.
std::string parse_options(const std::vector<std::string> &args, report_options &out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        std::string value;
        if (arg == "--") {
            // What follows "--" is a file name even if it begins with "-".
            out.files.insert(out.files.end(), args.begin() + i + 1, args.end());
            break;
        } else if (arg.empty() || arg[0] != '-' || arg == "-") {
            // The test for an empty argument comes first, as the next one reads its first
            // character. A lone "-" is kept as a name, not refused as an option.
            out.files.push_back(arg);
        } else if (arg == "--csv") {
            out.kind = output_kind::csv;
        } else if (arg == "--html") {
            out.kind = output_kind::html;
        } else if (arg == "--xlsx") {
            out.kind = output_kind::xlsx;
        } else if (arg == "-s" || arg == "--semicolon") {
            out.semicolons = true;
        } else if (arg == "-h" || arg == "--help") {
            out.help = true;
        } else if (is_option(arg, "-e", "--edition")) {
            if (!take_value(args, i, name_length(arg, "--edition"), value))
                return dos::translated("--edition needs 1 or 2");
            // Compared as text, so "01" or "2 " is refused, and the index below can only be 0 or
            // 1.
            if (value != "1" && value != "2")
                return message(dos::translated("--edition takes 1 or 2, not '%s'"),
                               escaped_utf8(value).c_str());
            // '1' gives the first entry of the table and '2' the second. Used only for files whose
            // name does not tell the edition.
            out.fallback = &edition_table[value[0] - '1'];
        } else if (is_option(arg, "-o", "--output")) {
            if (!take_value(args, i, name_length(arg, "--output"), value) || value.empty())
                return dos::translated("--output needs a file name");
            // "-" is accepted here as a name; the caller takes it for the standard output.
            out.output = value;
        } else if (is_option(arg, "-f", "--folder")) {
            if (!take_value(args, i, name_length(arg, "--folder"), value) || value.empty())
                return dos::translated("--folder needs a folder");
            out.folders.push_back(value);
        } else if (is_option(arg, "-t", "--title")) {
            // Unlike --output and --folder, an empty text is accepted; the page then has its usual
            // title.
            if (!take_value(args, i, name_length(arg, "--title"), value))
                return dos::translated("--title needs a text");
            out.title = value;
        } else {
            return message(dos::translated("unknown option '%s'"), escaped_utf8(arg).c_str());
        }
    }
    // Help needs no files, so it comes before the checks below. A bad argument anywhere before
    // "--" is still refused first.
    if (out.help) return "";
    // Checked after the loop so that the order does not matter: "-s --html" and "--html -s" are
    // both refused.
    if (out.kind != output_kind::csv && out.semicolons)
        return dos::translated("--semicolon is for the CSV, not for --html or --xlsx");
    // A folder is enough here, whether or not it holds a history; its files are looked up later by
    // the caller.
    if (out.files.empty() && out.folders.empty()) return dos::translated("no history file given");
    // A CSV or page written under a history file's name would replace the pupils' trials.
    if (!out.output.empty() && edition_from_name(out.output))
        return message(
            dos::translated("--output %s is a history file's name; the report never replaces one"),
            escaped_utf8(out.output).c_str());
    return "";
}
