// The report page: a heading with the date and the files read, the summaries per problem, the
// class's chart and table, then a section per pupil.
#include "report/html_report.h"

#include <algorithm>
#include <string>

#include "report/charts.h"
#include "report/dates.h"
#include "report/markup.h"
#include "report/trial_table.h"
#include "sim/growth_formula.h"

namespace {

// Heads the page when the class has no title of its own, otherwise stands as a line beneath that
// title. It goes into the page as it is, not through escaped(), so it must stay free of characters
// with a meaning in HTML.
constexpr std::string_view page_title = "VERDANTO — resultados da turma";

// A4 paper with margins of 15 mm leaves 180 mm, the chart's width at 96 pixels an inch. A
// heading stays on the page of its chart; a long table repeats its heading row on every page.
// A long path or an unbroken name wraps anywhere rather than widen its table past the page; the
// report's own words in a table wrap only between words.
constexpr std::string_view style_sheet = R"(
@page { size: A4; margin: 15mm; }
body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 11pt; color: #212121;
       max-width: 720px; margin: 16px auto; }
h1 { font-size: 18pt; margin: 0 0 4px; }
h2 { font-size: 14pt; margin: 20px 0 4px; break-after: avoid; }
h3 { font-size: 11pt; margin: 12px 0 4px; break-after: avoid; }
p, li { margin: 4px 0; }
h1, h2, h3, p, li, .u { overflow-wrap: anywhere; }
.files, .made { color: #616161; }
table { border-collapse: collapse; margin: 8px 0; max-width: 100%; }
th, td { border: 1px solid #bdbdbd; padding: 2px 6px; text-align: left; vertical-align: top; }
td.n { text-align: right; white-space: nowrap; }
tr, svg, .keep { break-inside: avoid; }
svg { display: block; max-width: 100%; height: auto; }
@media print {
  body { margin: 0; max-width: none; font-size: 9pt; }
  h2 { font-size: 12pt; }
}
)";

// The result is already escaped, and so is that of heading_of, which builds on it. Callers write
// either straight into the page; escaping again would show "&amp;amp;" where the name has "&".
std::string name_of(const pupil_results &p) {
    return p.name.empty() ? "(sem nome)" : escaped(p.name);
}

// A pupil who typed no number is headed by the name alone. With neither number nor name the
// heading is "(sem nome)".
std::string heading_of(const pupil_results &p) {
    return p.number.empty() ? name_of(p) : "N.º " + escaped(p.number) + " — " + name_of(p);
}

// Only 1 takes the singular, so zero reads as a plural: "0 ensaios", "1 ensaio", "2 ensaios".
std::string count_text(uint64_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string trials_text(uint64_t n) { return count_text(n, "ensaio", "ensaios"); }

std::string problem_name(int edition, int problem) {
    return std::string(program_of(edition)) + ", problema " + std::to_string(problem);
}

// Tests the height before formatting it, so that a best without growth reads as a sentence and not
// as a height.
std::string best_text(double best) {
    return plant_grows(best) ? height_text(best) : "nenhuma planta cresceu";
}

// The list is numbered in the order of r.files. The "Ficheiro" column of each pupil's trials
// refers to these numbers, so the list must keep that order and leave no file out. Each file's
// settings are dereferenced here without a test: a file needs its edition before it reaches the
// report.
void files_section(buffered_sink &out, const class_results &r) {
    out << "<h2>Ficheiros lidos</h2>\n<ol class=\"files\">\n";
    for (const class_file &f : r.files) {
        out << "<li>" << escaped(f.shown_name);
        // link_to is filled only when the path opened differs from the name given, so a file named
        // directly shows no arrow to another path.
        if (!f.link_to.empty()) out << " (ligação para " << escaped(f.link_to) << ")";
        out << ": edição " << std::to_string(f.settings->number) << " ("
            << f.settings->program_name << "), " << trials_text(f.trials);
        if (f.modified_known) out << ", última alteração " << date_text(f.modified);
        // The listers leave out an incomplete last record too; the report says so.
        if (f.torn_tail > 0) out << ", um registo incompleto no fim ignorado";
        out << "</li>\n";
    }
    out << "</ol>\n";
}

void problems_section(buffered_sink &out, const class_results &r) {
    out << "<section class=\"problems\">\n<h2>Por problema</h2>\n<table>\n<thead><tr>"
        << "<th>Programa</th><th>Problema</th><th>Alunos</th><th>Ensaios</th>"
        << "<th>Melhor altura</th><th>Quem a atingiu (em quantos ensaios)</th>"
        << "<th>Murcharam</th></tr></thead>\n";
    for (const problem_summary &s : r.problems) {
        // A problem that nobody tried gets no row, which also keeps a best height without trials
        // out of the table.
        if (s.trials == 0) continue;
        out << "<tr><td>" << program_of(s.edition) << "</td><td class=\"n\">"
            << std::to_string(s.problem) << "</td><td class=\"n\">" << std::to_string(s.pupils)
            << "</td><td class=\"n\">" << std::to_string(s.trials) << "</td><td>"
            << best_text(s.best) << "</td><td class=\"u\">";
        // Names are listed only for a best that grew. When every plant of the problem died, nobody
        // reached a height and the cell holds a dash.
        if (plant_grows(s.best)) {
            for (std::size_t i = 0; i < s.reachers.size(); ++i) {
                const best_reacher &who = s.reachers[i];
                if (i > 0) out << "; ";
                // who.pupil is a position in r.pupils itself, not a rank in pupil_order, so it is
                // used directly.
                out << heading_of(r.pupils[who.pupil]) << " (" << trials_text(who.trials) << ")";
            }
            // reachers may hold only some of those who reached the best height; more_reachers
            // counts the others, so the cell still accounts for them all.
            if (s.more_reachers > 0)
                out << "; e mais " << count_text(s.more_reachers, "aluno", "alunos");
        } else {
            out << "—";
        }
        out << "</td><td class=\"n\">" << std::to_string(s.wilted) << "</td></tr>\n";
    }
    out << "</table>\n</section>\n";
}

void class_section(buffered_sink &out, const class_results &r, std::size_t shown) {
    // The heading and the chart share one "keep" block so that print does not part them. The table
    // stays outside it, as it may run over several pages. The chart is given the same count of
    // pupils as the table.
    out << "<section class=\"class\">\n<div class=\"keep\">\n<h2>Melhores alturas da turma</h2>\n"
        << class_chart(r, shown)
        << "\n</div>\n<table>\n<thead><tr><th>N.º</th><th>Nome</th><th>Ensaios</th>"
        << "<th>Melhor altura</th><th>No problema</th><th>Flor</th><th>Recorde mundial batido "
        << "(mais de " << height_text(starting_world_record) << ")</th></tr></thead>\n";
    for (std::size_t i = 0; i < shown; ++i) {
        // pupil_order holds positions in r.pupils in the order of presentation. The pupil sections
        // go through it the same way, so they follow the order of this table. The caller keeps
        // shown within the number of pupils.
        const pupil_results &p = r.pupils[r.pupil_order[i]];
        out << "<tr><td class=\"n\">" << escaped(p.number) << "</td><td class=\"u\">" << name_of(p)
            << "</td><td class=\"n\">" << std::to_string(p.trials) << "</td><td>"
            << best_text(p.best) << "</td><td>" << problem_name(p.best_edition, p.best_problem)
            << "</td><td>" << yes_no(p.flower) << "</td><td>" << yes_no(p.beat_record)
            << "</td></tr>\n";
    }
    out << "</table>\n";
    // Says what the page leaves out: with 130 pupils and 100 shown, the line gives 100 and 30.
    if (shown < r.pupils.size())
        out << "<p>Esta página mostra os primeiros " << std::to_string(shown) << " alunos; os "
            << std::to_string(r.pupils.size() - shown)
            << " restantes estão no CSV e no livro de folhas de cálculo.</p>\n";
    out << "</section>\n";
}

// with_received: the class server's times are known, and each trial shows when it arrived.
void pupil_section(buffered_sink &out, const pupil_results &p, bool with_received) {
    // The "keep" block opened here holds the heading, the summary, the table per problem and the
    // chart, and is closed after the chart. The table of trials follows outside it and may break
    // between rows.
    out << "<section class=\"pupil\">\n<div class=\"keep\">\n<h2>" << heading_of(p) << "</h2>\n<p>"
        << trials_text(p.trials) << "; melhor altura: " << best_text(p.best) << " ("
        << problem_name(p.best_edition, p.best_problem) << "); flor: " << yes_no(p.flower)
        << "; recorde mundial batido: " << yes_no(p.beat_record) << ".</p>\n"
        << "<table>\n<thead><tr><th>Programa</th><th>Problema</th><th>Ensaios</th>"
        << "<th>Melhor altura</th><th>Atingida no ensaio</th><th>Murcharam</th><th>Flor</th>"
        << "<th>Recorde mundial batido</th></tr></thead>\n";
    for (const pupil_problem &q : p.problems)
        out << "<tr><td>" << program_of(q.edition) << "</td><td class=\"n\">"
            << std::to_string(q.problem) << "</td><td class=\"n\">" << std::to_string(q.trials)
            << "</td><td>" << best_text(q.best) << "</td><td class=\"n\">"
            << std::to_string(q.best_at) << "</td><td class=\"n\">" << std::to_string(q.wilted)
            << "</td><td>" << yes_no(q.flower) << "</td><td>" << yes_no(q.beat_record)
            << "</td></tr>\n";
    // The "Recebido" heading depends on with_received, as does its cell in each row below; the two
    // must change together or the columns no longer line up.
    out << "</table>\n" << trials_chart(p) << "\n</div>\n<table>\n<thead><tr><th>Ensaio</th>"
        << "<th>Ficheiro</th><th>Registo</th><th>Problema</th><th>A</th><th>B</th><th>C</th>"
        << "<th>Resultado</th><th>Altura (m)</th>" << (with_received ? "<th>Recebido</th>" : "")
        << "</tr></thead>\n";
    for (const class_trial &t : p.kept) {
        // t.file counts from 0 while the list of files on the page counts from 1, hence the 1
        // added: a trial of the first file shows 1. The row's last cell, the height, is left open
        // for the lines after it to close.
        out << "<tr><td class=\"n\">" << std::to_string(t.ensaio) << "</td><td class=\"n\">"
            << std::to_string(t.file + 1) << "</td><td class=\"n\">" << std::to_string(t.place)
            << "</td><td>" << program_of(t.edition) << ", " << std::to_string(t.problem)
            << (t.at_random ? " (ao acaso)" : "") << "</td><td class=\"n\">" << escaped(t.a)
            << "</td><td class=\"n\">" << escaped(t.b) << "</td><td class=\"n\">" << escaped(t.c)
            << "</td><td>" << verdict_text(t) << "</td><td class=\"n\">" << metres_text(t.height);
        // Closes the height cell and opens the one for the time, which the next line closes. A
        // negative time means none is known for this trial; the cell is then empty but still
        // written, to keep the row's columns.
        if (with_received) out << "</td><td>" << (t.received >= 0 ? date_text(t.received) : "");
        out << "</td></tr>\n";
    }
    out << "</table>\n";
    // kept may hold only the first trials while p.trials counts them all, so the difference is
    // what the page omits: 250 trials with 200 kept gives "mais 50".
    if (p.kept.size() < p.trials)
        out << "<p>Esta página mostra os primeiros " << std::to_string(p.kept.size())
            << " ensaios; mais " << std::to_string(p.trials - p.kept.size())
            << " estão no CSV e no livro de folhas de cálculo.</p>\n";
    out << "</section>\n";
}

}  // namespace

// Writes the page from top to bottom in one pass, from results that must already be finished.
// Nothing is returned: a failure to write is for the caller's sink to remember.
void write_html_report(const class_results &r, const text_sink &sink) {
    buffered_sink out(sink);
    // Escaped once here, then used both in the head and in the page's heading.
    const std::string title = r.title.empty() ? std::string(page_title) : escaped(r.title);
    out << "<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << title
        << "</title>\n<style>" << style_sheet << "</style>\n</head>\n<body>\n<h1>" << title
        << "</h1>\n";
    if (!r.title.empty()) out << "<p class=\"made\">" << page_title << "</p>\n";
    out << "<p class=\"made\">Relatório feito a " << date_text(r.made) << ".</p>\n";
    files_section(out, r);
    // Histories without a trial still give a whole page with the list of files, but no sections
    // for problems or pupils, which would have nothing to show.
    if (r.trials == 0) {
        out << "<p>Os ficheiros não têm nenhum ensaio.</p>\n";
    } else {
        // One limit serves both the class's table and the pupil sections, so each pupil in the
        // table has a section. The minimum keeps the loops within a class smaller than
        // page_pupils.
        const std::size_t shown = std::min(r.pupils.size(), page_pupils);
        problems_section(out, r);
        class_section(out, r, shown);
        // Whether times are shown is decided from the whole class, so every pupil's table has the
        // same columns, even where none of that pupil's trials has a time.
        for (std::size_t i = 0; i < shown; ++i)
            pupil_section(out, r.pupils[r.pupil_order[i]], trial_columns_of(r) == trial_columns);
    }
    out << "</body>\n</html>\n";
}
