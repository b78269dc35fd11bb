// SVG charts of heights. The picture is drawn in CSS pixels at its own size; printing scales it
// to the page. Lines and bars are drawn with crisp edges, so that each lies on whole pixels.
#include "report/charts.h"

#include <algorithm>
#include <cstdio>

#include "report/markup.h"

namespace {

// The drawing: a plot area with the height axis on its left and the two lines' names on its
// right.
constexpr int chart_width = 680, chart_height = 240;
constexpr int plot_left = 44, plot_right = chart_width - 100;
constexpr int plot_top = 12, plot_bottom = chart_height - 36;
constexpr int point_radius = 4, cross_half = 4;
constexpr int min_label_spacing = 28;  // pixels between the numbers under the plot

// Colours. Each is used for one kind of mark only, so that a picture of the chart tells them
// apart.
constexpr const char *grid_colour = "#e0e0e0";
constexpr const char *axis_colour = "#616161";
constexpr const char *text_colour = "#212121";
constexpr const char *life_line_colour = "#d32f2f";
constexpr const char *record_line_colour = "#f9a825";
constexpr const char *trend_colour = "#90caf9";
constexpr const char *point_colour = "#1565c0";
constexpr const char *wilted_colour = "#8d6e63";
constexpr const char *bar_colour = "#43a047";

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

double y_of(int mm) {
    return plot_bottom - static_cast<double>(mm) * (plot_bottom - plot_top) / chart_top_mm;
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

// The frame every chart shares: a line each metre with its number, the axis, and the 1 m and
// world-record lines with their names. The two lines come last, over the grid.
std::string open_chart(std::string_view title) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" +
                    std::to_string(chart_width) + "\" height=\"" + std::to_string(chart_height) +
                    "\" viewBox=\"0 0 " + std::to_string(chart_width) + " " +
                    std::to_string(chart_height) + "\" role=\"img\" font-size=\"11\" fill=\"" +
                    text_colour + "\"><title>" + escaped(title) + "</title>";
    s += "<g shape-rendering=\"crispEdges\">";
    for (int mm = 0; mm <= chart_top_mm; mm += 1000) {
        s += line(plot_left, y_of(mm), plot_right, y_of(mm), mm == 0 ? axis_colour : grid_colour);
        s += text_at(plot_left - 6, y_of(mm) + 4, "end", std::to_string(mm / 1000) + " m");
    }
    s += line(plot_left, y_of(0), plot_left, y_of(chart_top_mm), axis_colour);
    s += "</g>";
    return s;
}

std::string threshold_lines() {
    std::string s = "<g shape-rendering=\"crispEdges\">";
    s += line(plot_left, y_of(life_threshold_mm), plot_right, y_of(life_threshold_mm),
              life_line_colour);
    s += line(plot_left, y_of(world_record_mm), plot_right, y_of(world_record_mm),
              record_line_colour);
    s += "</g>";
    s += text_at(plot_right + 6, y_of(life_threshold_mm) + 4, "start", "1 m: murcha");
    s += text_at(plot_right + 6, y_of(world_record_mm) + 4, "start",
                 "recorde " + height_text(world_record_mm));
    return s;
}

// The numbers under the plot: every one when there is room, else every k-th.
std::string slot_labels(const std::vector<std::string> &labels) {
    const std::size_t count = labels.size();
    const double spacing =
        (plot_right - plot_left) / static_cast<double>(std::max<std::size_t>(count, 1));
    const std::size_t step =
        std::max<std::size_t>(1, static_cast<std::size_t>(min_label_spacing / spacing) + 1);
    std::string s;
    for (std::size_t i = 0; i < count; i += step)
        s += text_at(x_of(i, count), plot_bottom + 14, "middle", labels[i]);
    return s;
}

std::string cross(double x, double y, std::string_view title) {
    return "<g stroke=\"" + std::string(wilted_colour) + "\" stroke-width=\"2\"><title>" +
           escaped(title) + "</title>" +
           line(x - cross_half, y - cross_half, x + cross_half, y + cross_half, wilted_colour) +
           line(x - cross_half, y + cross_half, x + cross_half, y - cross_half, wilted_colour) +
           "</g>";
}

}  // namespace

std::string trials_chart(const pupil_results &pupil) {
    const std::size_t count = pupil.trials.size();
    std::string s = open_chart("Alturas, ensaio após ensaio");
    std::string trend =
        "<polyline fill=\"none\" stroke=\"" + std::string(trend_colour) + "\" points=\"";
    for (std::size_t i = 0; i < count; ++i)
        trend +=
            number(x_of(i, count)) + "," + number(y_of(height_mm(pupil.trials[i].fields))) + " ";
    s += trend + "\"/>";
    s += threshold_lines();
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < count; ++i) {
        const trial_fields &t = pupil.trials[i].fields;
        const std::string title = "Ensaio " + std::to_string(i + 1) + ": " + verdict_text(t);
        const double x = x_of(i, count), y = y_of(height_mm(t));
        if (plant_grew(t))
            s += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" +
                 std::to_string(point_radius) + "\" fill=\"" + point_colour + "\"><title>" +
                 escaped(title) + "</title></circle>";
        else
            s += cross(x, y, title);
        labels.push_back(std::to_string(i + 1));
    }
    s += slot_labels(labels);
    return s + "</svg>";
}

std::string class_chart(const std::vector<pupil_results> &pupils) {
    const std::size_t count = pupils.size();
    std::string s = open_chart("Melhor altura de cada aluno");
    const double bar_width =
        0.6 * (plot_right - plot_left) / static_cast<double>(std::max<std::size_t>(count, 1));
    std::vector<std::string> labels;
    std::string marks;
    for (std::size_t i = 0; i < count; ++i) {
        const pupil_results &p = pupils[i];
        const std::string title = (p.number.empty() ? "" : "N.º " + utf8_text(p.number) + " ") +
                                  utf8_text(p.name) + ": " +
                                  (p.best_mm > 0 ? height_text(p.best_mm) : "murchou e morreu!");
        const double x = x_of(i, count);
        if (p.best_mm > 0)
            marks += "<rect shape-rendering=\"crispEdges\" x=\"" + number(x - bar_width / 2) +
                     "\" y=\"" + number(y_of(p.best_mm)) + "\" width=\"" + number(bar_width) +
                     "\" height=\"" + number(y_of(0) - y_of(p.best_mm)) + "\" fill=\"" +
                     bar_colour + "\"><title>" + escaped(title) + "</title></rect>";
        else
            marks += cross(x, y_of(0), title);
        labels.push_back(p.number.empty() ? "?" : utf8_text(p.number));
    }
    s += marks + threshold_lines() + slot_labels(labels);
    return s + "</svg>";
}
