// The workbook, through libxlsxwriter in its constant-memory mode: each sheet's rows go to a
// temporary file as they are written. The library writes the workbook to a file name, so it is
// made in a folder of our own and then handed to the sink, which may be a FIFO or the
// standard output.
#include "report/workbook.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <xlsxwriter.h>

#include "report/charts.h"
#include "report/messages.h"
#include "report/trial_table.h"
#include "sim/decimal_text.h"
#include "sim/growth_formula.h"

namespace {

namespace fs = std::filesystem;

// Builds the workbook in a temporary folder, then copies the finished file to the sink and removes
// the folder. write_workbook prepares the library and the formats and has the sheets of trials,
// problems, pupils and files filled in turn. Constant-memory mode needs rows in ascending order,
// so each sheet function finishes a row before it moves down. An empty result means success, and
// the sink gets nothing unless the walk and the closing of the workbook both succeeded.
constexpr std::size_t copy_block = 1 << 16;
constexpr lxw_row_t rows_per_sheet = LXW_ROW_MAX;  // a sheet's limit; more trials go on
constexpr double text_column_width = 28, number_column_width = 10;

// The workbook owns these formats and frees them in workbook_close, so they must not be used after
// it.
struct formats {
    lxw_format *title, *height, *date;
};

// Rounds a height as the trial table does, so that the same height reads the same on every sheet.
// The sign is put back when the rounded value of a negative height comes out positive: 1.25 for
// -1.25 becomes -1.25.
double rounded_metres(double height) {
    const double rounded = static_cast<double>(nearest_thousandths(height)) / 1000.0;
    return height < 0 && rounded > 0 ? -rounded : rounded;
}

void put_text(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const std::string &text) {
    // An empty text writes no cell, which leaves a blank one instead of a cell with an empty
    // string.
    if (!text.empty()) worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
}

void put_number(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, double value,
                lxw_format *format = nullptr) {
    worksheet_write_number(sheet, row, col, value, format);
}

// The titles take row 0, so the callers start their data at row 1. A columns below N leaves out
// the last titles; trials_sheets uses this when no file has received times.
template <std::size_t N>
lxw_worksheet *sheet_with_titles(lxw_workbook *book, const std::string &name,
                                 const char *const (&titles)[N], const formats &f,
                                 std::size_t columns = N) {
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.c_str());
    for (std::size_t i = 0; i < columns && i < N; ++i) {
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(i), titles[i], f.title);
    }
    // Keeps the single row above row 1, the titles, in view while the rest scrolls.
    worksheet_freeze_panes(sheet, 1, 0);
    return sheet;
}

// part counts from 0, and the names must differ within a workbook: 0 gives "Ensaios", 1 gives
// "Ensaios (2)".
std::string trials_sheet_name(std::size_t part) {
    return part == 0 ? "Ensaios" : "Ensaios (" + std::to_string(part + 1) + ")";
}

// A pupil with number 7 and no name gives "N.º 7 (sem nome)"; without a number the text starts at
// the name.
std::string pupil_text(const pupil_results &p) {
    return (p.number.empty() ? "" : "N.º " + p.number + " ") + (p.name.empty() ? "(sem nome)" : p.name);
}

void problems_sheet(lxw_workbook *book, const class_results &r, const formats &f) {
    static const char *const titles[] = {"Programa",   "Problema",          "Alunos",
                                         "Ensaios",    "Melhor altura (m)", "Quem a atingiu",
                                         "Murcharam",  "Com flor",          "Acima do recorde mundial"};
    lxw_worksheet *sheet = sheet_with_titles(book, "Por problema", titles, f);
    worksheet_set_column(sheet, 5, 5, 2 * text_column_width, nullptr);
    lxw_row_t row = 1;
    for (const problem_summary &s : r.problems) {
        // row advances only after a problem is written, so one without trials leaves no gap.
        if (s.trials == 0) continue;
        std::string who;
        // Two reachers with 1 and 3 trials and a more_reachers of 2 give "N.º 7 (sem nome) (1
        // ensaio); N.º 9 (sem nome) (3 ensaios); e mais 2".
        for (const best_reacher &b : s.reachers)
            who += (who.empty() ? "" : "; ") + pupil_text(r.pupils[b.pupil]) + " (" +
                   std::to_string(b.trials) + (b.trials == 1 ? " ensaio)" : " ensaios)");
        if (s.more_reachers > 0) who += "; e mais " + std::to_string(s.more_reachers);
        put_text(sheet, row, 0, program_of(s.edition));
        put_number(sheet, row, 1, s.problem);
        put_number(sheet, row, 2, s.pupils);
        put_number(sheet, row, 3, static_cast<double>(s.trials));
        put_number(sheet, row, 4, rounded_metres(s.best), f.height);
        put_text(sheet, row, 5, who);
        put_number(sheet, row, 6, static_cast<double>(s.wilted));
        put_number(sheet, row, 7, static_cast<double>(s.flowers));
        put_number(sheet, row, 8, static_cast<double>(s.records));
        ++row;
    }
}

void pupils_sheet(lxw_workbook *book, const class_results &r, const formats &f) {
    static const char *const titles[] = {
        "Número",    "Nome",      "Programa", "Problema",
        "Ensaios",   "Melhor altura (m)", "Atingida no ensaio", "Murcharam",
        "Flor",      "Recorde mundial batido"};
    lxw_worksheet *sheet = sheet_with_titles(book, "Alunos", titles, f);
    worksheet_set_column(sheet, 1, 1, text_column_width, nullptr);
    lxw_row_t row = 1;
    // pupil_order holds indexes into pupils and sets the order of the rows. A pupil takes one row
    // per problem, with number and name repeated on each.
    for (uint32_t index : r.pupil_order) {
        const pupil_results &p = r.pupils[index];
        for (const pupil_problem &q : p.problems) {
            if (row >= rows_per_sheet) return;
            put_text(sheet, row, 0, p.number);
            put_text(sheet, row, 1, p.name);
            put_text(sheet, row, 2, program_of(q.edition));
            put_number(sheet, row, 3, q.problem);
            put_number(sheet, row, 4, static_cast<double>(q.trials));
            put_number(sheet, row, 5, rounded_metres(q.best), f.height);
            put_number(sheet, row, 6, static_cast<double>(q.best_at));
            put_number(sheet, row, 7, static_cast<double>(q.wilted));
            put_text(sheet, row, 8, yes_no(q.flower));
            put_text(sheet, row, 9, yes_no(q.beat_record));
            ++row;
        }
    }
}

// Gives the time in the machine's own time zone, as a spreadsheet date carries no zone. tm_year
// counts from 1900 and tm_mon from 0, so 126 and 11 become 2026 and 12. A time that localtime
// cannot convert becomes the start of 1970.
lxw_datetime local_date(int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    const std::tm *local = std::localtime(&t);
    if (!local) return {1970, 1, 1, 0, 0, 0};
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
            local->tm_hour,        local->tm_min,     static_cast<double>(local->tm_sec)};
}

void files_sheet(lxw_workbook *book, const class_results &r, const formats &f) {
    static const char *const titles[] = {"Ficheiro", "Ligação para", "Edição", "Programa",
                                         "Ensaios",  "Bytes incompletos no fim ignorados",
                                         "Última alteração"};
    lxw_worksheet *sheet = sheet_with_titles(book, "Ficheiros", titles, f);
    worksheet_set_column(sheet, 0, 1, 2 * text_column_width, nullptr);
    worksheet_set_column(sheet, 6, 6, 2 * number_column_width, nullptr);
    lxw_row_t row = 1;
    for (const class_file &file : r.files) {
        if (row >= rows_per_sheet) return;
        put_text(sheet, row, 0, file.shown_name);
        put_text(sheet, row, 1, file.link_to);
        // Each file in the results must have its settings by now, as they are read without a
        // check.
        put_number(sheet, row, 2, file.settings->number);
        put_text(sheet, row, 3, file.settings->program_name);
        put_number(sheet, row, 4, static_cast<double>(file.trials));
        put_number(sheet, row, 5, static_cast<double>(file.torn_tail));
        // With no known time the cell stays blank, rather than showing a date made from a default
        // value.
        if (file.modified_known) {
            lxw_datetime when = local_date(file.modified);
            worksheet_write_datetime(sheet, row, 6, &when, f.date);
        }
        ++row;
    }
}

// The trials, a sheet of them after another when they pass a sheet's limit.
std::string trials_sheets(lxw_workbook *book, const class_results &r, const trial_walk &walk,
                          const formats &f) {
    lxw_worksheet *sheet = nullptr;
    std::size_t part = 0;
    lxw_row_t row = rows_per_sheet;
    trial_cell cells[trial_columns];
    const std::size_t columns = trial_columns_of(r);
    auto new_sheet = [&] {
        sheet = sheet_with_titles(book, trials_sheet_name(part++), trial_column_titles, f, columns);
        worksheet_set_column(sheet, 0, 0, text_column_width, nullptr);
        worksheet_set_column(sheet, 4, 4, text_column_width, nullptr);
        row = 1;
    };
    // Opened before the walk, so that a class without trials still gets a sheet with its titles.
    new_sheet();
    return walk([&](const class_trial &t) {
        // Rows count from 0 and the titles take the first, so a sheet holds rows_per_sheet - 1
        // trials and the next one opens another sheet.
        if (row >= rows_per_sheet) new_sheet();
        // The decimal mark shapes only the cells' text. Numbers are written below from c.number,
        // so the spreadsheet program shows them with its own mark.
        trial_cells(r, t, '.', cells);
        for (std::size_t i = 0; i < columns; ++i) {
            const trial_cell &c = cells[i];
            const auto col = static_cast<lxw_col_t>(i);
            if (c.kind == cell_kind::text)
                put_text(sheet, row, col, c.text);
            else
                put_number(sheet, row, col, c.number, c.kind == cell_kind::height ? f.height : nullptr);
        }
        ++row;
    });
}

// A folder of our own for the library's files, made where temporary files go.
fs::path private_folder(std::error_code &error) {
    const fs::path base = fs::temp_directory_path(error);
    if (error) return {};
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path folder = base / ("verdanto-report-" + std::to_string(entropy()));
        // create_directory gives false without an error when the folder already exists, and
        // another name is then drawn. Only a folder made by this call is returned, which matters
        // because write_workbook later removes it with all it holds.
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, error);
            return folder;
        }
        if (error) return {};
    }
    // Reached when all 100 names were taken. error is still clear then, and write_workbook takes
    // the text of its message from it.
    error = std::make_error_code(std::errc::file_exists);
    return {};
}

}  // namespace

std::string write_workbook(const class_results &results, const trial_walk &walk,
                           const text_sink &sink) {
    std::error_code error;
    const fs::path folder = private_folder(error);
    if (folder.empty())
        return message(dos::translated("cannot make a temporary folder for the workbook: %s"),
                       error.message().c_str());
    const std::string book_path = (folder / "turma.xlsx").string();
    // options.tmpdir points into this string, so it must stay alive and unchanged until
    // workbook_close.
    std::string folder_text = folder.string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder_text.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(book_path.c_str(), &options);
    std::string failed;
    if (!book) {
        failed = dos::translated("the workbook could not be started");
    } else {
        formats f{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book)};
        format_set_bold(f.title);
        format_set_num_format(f.height, "0.000");
        format_set_num_format(f.date, "yyyy-mm-dd hh:mm");
        std::string title = results.title.empty() ? "VERDANTO — resultados da turma" : results.title;
        lxw_doc_properties properties{};
        properties.title = title.data();
        properties.created = static_cast<std::time_t>(results.made);
        workbook_set_properties(book, &properties);

        // A failed walk does not end the work here: workbook_close must still run, since it frees
        // the book and its formats. The walk's message is kept over a later error from closing.
        failed = trials_sheets(book, results, walk, f);
        problems_sheet(book, results, f);
        pupils_sheet(book, results, f);
        files_sheet(book, results, f);
        const lxw_error closed = workbook_close(book);
        if (failed.empty() && closed != LXW_NO_ERROR)
            failed = message(dos::translated("the workbook could not be written: %s"),
                             lxw_strerror(closed));
    }
    if (failed.empty()) {
        std::ifstream made(book_path, std::ios::binary);
        std::vector<char> block(copy_block);
        // The last read usually comes up short and fails, yet gcount tells how many bytes it got:
        // a file of 100000 bytes goes out as 65536 and then 34464. The read after that gets 0 and
        // ends the loop.
        while (made.read(block.data(), static_cast<std::streamsize>(block.size())) ||
               made.gcount() > 0)
            sink(std::string_view(block.data(), static_cast<std::size_t>(made.gcount())));
        // Reaching the end of the file sets the fail bit as well, so only the bad bit tells a real
        // read error.
        if (made.bad()) failed = dos::translated("the workbook could not be read back");
    }
    // Runs after a failure too, once the stream above is closed by the end of its block. error is
    // not looked at again, so trouble in removing the folder does not change the result.
    fs::remove_all(folder, error);
    return failed;
}
