// SVG charts of heights. The picture is drawn in CSS pixels at its own size; printing scales it
// to the page. Lines and bars are drawn with crisp edges, so that each lies on whole pixels.
#include "report/charts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "report/markup.h"
#include "sim/growth_formula.h"

namespace {

constexpr double life_threshold = 1.0;  // at 1 m or less the plant wilts and dies
constexpr double chart_top = 8.0;       // metres: above the greatest height the formula gives

// The trials chart: a plot area with the height axis on its left and the two lines' names on
// its right, the trials' numbers under it and the series' names under those.
constexpr int chart_width = 680;
constexpr int plot_left = 44, plot_right = chart_width - 100;
constexpr int plot_top = 12, plot_height = 192;
constexpr int plot_bottom = plot_top + plot_height;
constexpr int legend_top = plot_bottom + 30, legend_row = 14;
constexpr int point_radius = 4, cross_half = 4;
constexpr int min_label_spacing = 28;  // pixels between the numbers under the plot

// The class chart: a row per pupil, the pupil's number and name on the left, the bar of the
// best height to the right, the metres over the top.
constexpr int class_label_right = 236, class_plot_left = 244, class_plot_right = chart_width - 24;
constexpr int class_top = 30, class_row = 18, class_bar = 12;
constexpr std::size_t class_label_characters = 30;  // longer names are cut in the chart only

// Colours. Each is used for one kind of mark only, so that a picture of the chart tells them
// apart.
constexpr const char *grid_colour = "#e0e0e0";
constexpr const char *axis_colour = "#616161";
constexpr const char *text_colour = "#212121";
constexpr const char *life_line_colour = "#d32f2f";
constexpr const char *record_line_colour = "#f9a825";
constexpr const char *point_colour = "#1565c0";
constexpr const char *wilted_colour = "#8d6e63";
constexpr const char *bar_colour = "#43a047";
// The lines of the problems 1 to 6; the second edition's are dashed.
constexpr const char *series_colours[last_problem] = {"#90caf9", "#ce93d8", "#80cbc4",
                                                      "#ffab91", "#b0bec5", "#f48fb1"};
constexpr const char *second_edition_dashes = "6 3";

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Heights below the ground are drawn on it.
double y_of(double metres) {
    return plot_bottom - std::max(metres, 0.0) * plot_height / chart_top;
}

double class_x_of(double metres) {
    return class_plot_left + std::max(metres, 0.0) * (class_plot_right - class_plot_left) / chart_top;
}

// The middle of the n-th of count equal slots along the plot.
double x_of(std::size_t n, std::size_t count) {
    return plot_left + (n + 0.5) * (plot_right - plot_left) / static_cast<double>(count);
}

std::string line(double x1, double y1, double x2, double y2, const char *colour) {
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
           "\" y2=\"" + number(y2) + "\" stroke=\"" + colour + "\"/>";
}

std::string text_at(double x, double y, const char *anchor, std::string_view text) {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\">" +
           escaped(text) + "</text>";
}

std::string open_svg(int height, std::string_view title) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" +
           std::to_string(chart_width) + "\" height=\"" + std::to_string(height) +
           "\" viewBox=\"0 0 " + std::to_string(chart_width) + " " + std::to_string(height) +
           "\" role=\"img\" font-size=\"11\" fill=\"" + text_colour + "\"><title>" +
           escaped(title) + "</title>";
}

std::string cross(double x, double y, std::string_view title) {
    return "<g stroke=\"" + std::string(wilted_colour) + "\" stroke-width=\"2\"><title>" +
           escaped(title) + "</title>" +
           line(x - cross_half, y - cross_half, x + cross_half, y + cross_half, wilted_colour) +
           line(x - cross_half, y + cross_half, x + cross_half, y - cross_half, wilted_colour) +
           "</g>";
}

// The first count characters of a UTF-8 text, and "…" when it was longer.
std::string cut(const std::string &text, std::size_t count) {
    std::size_t at = 0, characters = 0;
    while (at < text.size() && characters < count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++characters;
    }
    return at < text.size() ? text.substr(0, at) + "…" : text;
}

std::string pupil_label(const pupil_results &p) {
    return (p.number.empty() ? "" : p.number + " ") + (p.name.empty() ? "(sem nome)" : p.name);
}

}  // namespace

std::string height_text(double height) { return metres_text(height) + "m"; }

std::string trials_chart(const pupil_results &pupil) {
    const std::vector<class_trial> &trials = pupil.kept;
    const std::size_t count = trials.size();
    // The series, in the order of their first trial.
    std::vector<std::pair<int, int>> series;
    for (const class_trial &t : trials)
        if (std::find(series.begin(), series.end(), std::make_pair(t.edition, t.problem)) ==
            series.end())
            series.emplace_back(t.edition, t.problem);
    const int height = legend_top + static_cast<int>(series.size()) * legend_row;
    std::string s = open_svg(height, "Alturas, ensaio após ensaio");

    s += "<g shape-rendering=\"crispEdges\">";
    for (int m = 0; m <= static_cast<int>(chart_top); ++m) {
        s += line(plot_left, y_of(m), plot_right, y_of(m), m == 0 ? axis_colour : grid_colour);
        s += text_at(plot_left - 6, y_of(m) + 4, "end", std::to_string(m) + " m");
    }
    s += line(plot_left, y_of(0), plot_left, y_of(chart_top), axis_colour);
    s += "</g>";

    for (std::size_t k = 0; k < series.size(); ++k) {
        const auto [edition, problem] = series[k];
        const std::string style = std::string("fill=\"none\" stroke=\"") +
                                  series_colours[problem - first_problem] + "\"" +
                                  (edition == 2 ? std::string(" stroke-dasharray=\"") +
                                                      second_edition_dashes + "\""
                                                : "");
        std::string points;
        for (std::size_t i = 0; i < count; ++i)
            if (trials[i].edition == edition && trials[i].problem == problem)
                points += number(x_of(i, count)) + "," + number(y_of(trials[i].height)) + " ";
        s += "<polyline " + style + " points=\"" + points + "\"/>";
        const double y = legend_top + k * legend_row;
        s += "<line x1=\"" + number(plot_left) + "\" y1=\"" + number(y - 4) + "\" x2=\"" +
             number(plot_left + 24) + "\" y2=\"" + number(y - 4) + "\" " + style + "/>";
        s += text_at(plot_left + 30, y, "start",
                     std::string(program_of(edition)) + ", problema " + std::to_string(problem));
    }

    s += "<g shape-rendering=\"crispEdges\">";
    s += line(plot_left, y_of(life_threshold), plot_right, y_of(life_threshold), life_line_colour);
    s += line(plot_left, y_of(starting_world_record), plot_right, y_of(starting_world_record),
              record_line_colour);
    s += "</g>";
    s += text_at(plot_right + 6, y_of(life_threshold) + 4, "start", "1 m: murcha");
    s += text_at(plot_right + 6, y_of(starting_world_record) + 4, "start",
                 "recorde " + height_text(starting_world_record));

    const double spacing = (plot_right - plot_left) / static_cast<double>(std::max<std::size_t>(count, 1));
    const std::size_t step =
        std::max<std::size_t>(1, static_cast<std::size_t>(min_label_spacing / spacing) + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const class_trial &t = trials[i];
        const std::string title = "Ensaio " + std::to_string(t.ensaio) + " (" +
                                  program_of(t.edition) + ", problema " +
                                  std::to_string(t.problem) + "): " + verdict_text(t) +
                                  "; altura " + metres_text(t.height) + " m";
        const double x = x_of(i, count), y = y_of(t.height);
        if (t.grew)
            s += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" +
                 std::to_string(point_radius) + "\" fill=\"" + point_colour + "\"><title>" +
                 escaped(title) + "</title></circle>";
        else
            s += cross(x, y_of(0), title);
        if (i % step == 0)
            s += text_at(x, plot_bottom + 14, "middle", std::to_string(t.ensaio));
    }
    return s + "</svg>";
}

std::string class_chart(const class_results &results, std::size_t pupils_shown) {
    const int height = class_top + static_cast<int>(pupils_shown) * class_row + 6;
    std::string s = open_svg(height, "Melhor altura de cada aluno");
    const double bottom = class_top + pupils_shown * class_row;
    s += "<g shape-rendering=\"crispEdges\">";
    for (int m = 0; m <= static_cast<int>(chart_top); ++m) {
        s += line(class_x_of(m), class_top - 4, class_x_of(m), bottom,
                  m == 0 ? axis_colour : grid_colour);
        s += text_at(class_x_of(m), class_top - 10, "middle", std::to_string(m) + " m");
    }
    s += "</g>";
    std::string marks;
    for (std::size_t i = 0; i < pupils_shown; ++i) {
        const pupil_results &p = results.pupils[results.pupil_order[i]];
        const std::string label = pupil_label(p);
        const std::string title =
            label + ": " + (plant_grows(p.best) ? height_text(p.best) : "murchou e morreu!");
        const double top = class_top + i * class_row + (class_row - class_bar) / 2.0;
        s += text_at(class_label_right, top + class_bar - 2, "end", cut(label, class_label_characters));
        if (plant_grows(p.best))
            marks += "<rect shape-rendering=\"crispEdges\" x=\"" + number(class_x_of(0)) +
                     "\" y=\"" + number(top) + "\" width=\"" +
                     number(class_x_of(p.best) - class_x_of(0)) + "\" height=\"" +
                     number(class_bar) + "\" fill=\"" + bar_colour + "\"><title>" +
                     escaped(title) + "</title></rect>";
        else
            marks += cross(class_x_of(0) + cross_half + 2, top + class_bar / 2.0, title);
    }
    s += marks + "<g shape-rendering=\"crispEdges\">" +
         line(class_x_of(life_threshold), class_top - 4, class_x_of(life_threshold), bottom,
              life_line_colour) +
         line(class_x_of(starting_world_record), class_top - 4, class_x_of(starting_world_record),
              bottom, record_line_colour) +
         "</g>";
    return s + "</svg>";
}
