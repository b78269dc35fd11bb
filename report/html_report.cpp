// The report page: a heading with the files read, the class's chart and table, then a section
// per pupil with the marks, the chart of the trials and the table of the trials.
#include "report/html_report.h"

#include "report/charts.h"
#include "report/class_results.h"
#include "report/markup.h"

namespace {

constexpr std::string_view page_title = "VERDANTO — resultados da turma";

// A4 paper with margins of 15 mm leaves 180 mm, the chart's width at 96 pixels an inch. A
// heading stays on the page of its chart; a long table repeats its heading row on every page.
constexpr std::string_view style_sheet = R"(
@page { size: A4; margin: 15mm; }
body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 11pt; color: #212121;
       max-width: 720px; margin: 16px auto; }
h1 { font-size: 18pt; margin: 0 0 4px; }
h2 { font-size: 14pt; margin: 20px 0 4px; break-after: avoid; }
p { margin: 4px 0; }
.files { color: #616161; }
table { border-collapse: collapse; margin: 8px 0; }
th, td { border: 1px solid #bdbdbd; padding: 2px 6px; text-align: left; }
td.n { text-align: right; }
tr, svg, .keep { break-inside: avoid; }
svg { display: block; max-width: 100%; height: auto; }
@media print {
  body { margin: 0; max-width: none; font-size: 9pt; }
  h2 { font-size: 12pt; }
}
)";

std::string name_of(const pupil_results &p) {
    const std::string name = escaped(utf8_text(p.name));
    return name.empty() ? "(sem nome)" : name;
}

std::string heading_of(const pupil_results &p) {
    return p.number.empty() ? name_of(p)
                            : "N.º " + escaped(utf8_text(p.number)) + " — " + name_of(p);
}

std::string_view yes_no(bool value) { return value ? "sim" : "não"; }

std::string best_text(const pupil_results &p) {
    return p.best_mm > 0 ? height_text(p.best_mm) : "nenhuma planta cresceu";
}

std::string trials_text(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " ensaio" : " ensaios");
}

void files_paragraph(buffered_sink &out, const std::vector<history_file> &files) {
    out << "<p class=\"files\">Ficheiros lidos: ";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const history_file &f = files[i];
        if (i > 0) out << "; ";
        out << escaped(f.name) << " (edição " << std::to_string(f.settings->number) << ", "
            << trials_text(trial_count(f));
        // The listers leave out an incomplete last record too; the report says so.
        if (f.torn_tail > 0) out << ", um registo incompleto no fim ignorado";
        out << ")";
    }
    out << ".</p>\n";
}

void class_section(buffered_sink &out, const std::vector<pupil_results> &pupils) {
    out << "<section class=\"class\">\n<div class=\"keep\">\n<h2>Melhores alturas da turma</h2>\n"
        << class_chart(pupils)
        << "\n</div>\n<table>\n<thead><tr><th>N.º</th><th>Nome</th><th>Ensaios</th>"
        << "<th>Melhor altura</th><th>Flor (4 m ou mais)</th><th>Recorde mundial batido (mais de "
        << height_text(world_record_mm) << ")</th></tr></thead>\n";
    for (const pupil_results &p : pupils)
        out << "<tr><td class=\"n\">" << escaped(utf8_text(p.number)) << "</td><td>" << name_of(p)
            << "</td><td class=\"n\">" << std::to_string(p.trials.size()) << "</td><td>"
            << best_text(p) << "</td><td>" << yes_no(grew_a_flower(p)) << "</td><td>"
            << yes_no(beat_the_world_record(p)) << "</td></tr>\n";
    out << "</table>\n</section>\n";
}

void pupil_section(buffered_sink &out, const pupil_results &p) {
    out << "<section class=\"pupil\">\n<div class=\"keep\">\n<h2>" << heading_of(p) << "</h2>\n<p>"
        << trials_text(p.trials.size()) << "; melhor altura: " << best_text(p)
        << "; flor: " << yes_no(grew_a_flower(p))
        << "; recorde mundial batido: " << yes_no(beat_the_world_record(p)) << ".</p>\n"
        << trials_chart(p) << "\n</div>\n<table>\n<thead><tr><th>Ensaio</th><th>Ficheiro</th>"
        << "<th>Registo</th><th>Problema</th><th>A</th><th>B</th><th>C</th><th>Resultado</th></tr>"
        << "</thead>\n";
    for (std::size_t i = 0; i < p.trials.size(); ++i) {
        const pupil_trial &trial = p.trials[i];
        const trial_fields &t = trial.fields;
        out << "<tr><td class=\"n\">" << std::to_string(i + 1) << "</td><td>"
            << escaped(trial.file->name) << "</td><td class=\"n\">" << std::to_string(trial.place)
            << "</td><td>" << std::string(1, static_cast<char>('0' + problem_number(t)))
            << (drawn_at_random(t) ? " (ao acaso)" : "") << "</td><td class=\"n\">"
            << escaped(t.ingr_A) << "</td><td class=\"n\">" << escaped(t.ingr_B)
            << "</td><td class=\"n\">" << escaped(t.ingr_C) << "</td><td>" << verdict_text(t)
            << "</td></tr>\n";
    }
    out << "</table>\n</section>\n";
}

}  // namespace

void write_html_report(const std::vector<history_file> &files, const text_sink &sink) {
    buffered_sink out(sink);
    out << "<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << page_title << "</title>\n<style>" << style_sheet << "</style>\n</head>\n<body>\n<h1>"
        << page_title << "</h1>\n";
    files_paragraph(out, files);
    const std::vector<pupil_results> pupils = class_results(files);
    if (pupils.empty()) {
        out << "<p>Os ficheiros não têm nenhum ensaio.</p>\n";
    } else {
        class_section(out, pupils);
        for (const pupil_results &p : pupils) pupil_section(out, p);
    }
    out << "</body>\n</html>\n";
}

std::string html_report(const std::vector<history_file> &files) {
    return collected([&](const text_sink &sink) { write_html_report(files, sink); });
}
