/*
 * Builds a chart as SVG text. Each drawing call turns its data into pixels through X and Y and
 * appends markup straight away to under_ or over_; svg() then wraps these in the grid, frame, axis
 * labels and legend. The axis limits are settled in the constructor, before anything is drawn. The
 * tick steps are read only by svg(), so ticks may come before or after the drawing calls.
 */
#include "Svg.h"

#include <cmath>

#include "BalanceText.h"

namespace Quellora::balance {

namespace {
// Margins in pixels around the plot area; the wide right one holds the legend. A chart 880 by 240
// leaves 694 by 168 for the plot.
constexpr double kLeft = 56, kRight = 130, kTop = 30, kBottom = 42;

std::string num(double v) { return Fmt(v, 1); }
}  // namespace

const char* LevelColour(size_t level) {
    static const char* kColours[] = {"#e4572e", "#2e86ab", "#3bb273", "#7768ae", "#f3a712"};
    // The colours repeat after the last one: level 5 looks like level 0.
    return kColours[level % (sizeof kColours / sizeof *kColours)];
}

Chart::Chart(std::string title, double xmin, double xmax, double ymin, double ymax, int width, int height)
    : title_(std::move(title)), xmin_(xmin), xmax_(xmax), ymin_(ymin), ymax_(ymax), width_(width), height_(height) {
    // An empty or reversed range would make X and Y divide by 0 or run backwards, so it becomes 1
    // wide.
    if (xmax_ <= xmin_) xmax_ = xmin_ + 1;
    if (ymax_ <= ymin_) ymax_ = ymin_ + 1;
}

// On an axis of 0 to 100 in a chart 880 wide, 50 lands at 56 + 0.5 * 694 = 403.
double Chart::X(double x) const { return kLeft + (x - xmin_) / (xmax_ - xmin_) * (width_ - kLeft - kRight); }
double Chart::Y(double y) const {
    // SVG counts y downwards, so larger values are subtracted from the bottom edge: with a height
    // of 240, ymin is at 198 and ymax at 30.
    return height_ - kBottom - (y - ymin_) / (ymax_ - ymin_) * (height_ - kTop - kBottom);
}

void Chart::ticks(double xStep, double yStep, bool percent) {
    xStep_ = xStep;
    yStep_ = yStep;
    percent_ = percent;
}

void Chart::band(double x0, double x1, double y0, double y1, const std::string& colour) {
    // The rectangle starts at its top edge, which is the larger value y1. Both sizes come out
    // positive only if x0 < x1 and y0 < y1. It goes to under_ so that the grid stays visible on
    // top.
    under_ += "<rect x=\"" + num(X(x0)) + "\" y=\"" + num(Y(y1)) + "\" width=\"" + num(X(x1) - X(x0)) + "\" height=\"" +
              num(Y(y0) - Y(y1)) + "\" fill=\"" + colour + "\" fill-opacity=\"0.13\"/>\n";
}

void Chart::vline(double x, const std::string& colour, const std::string& label) {
    over_ += "<line x1=\"" + num(X(x)) + "\" y1=\"" + num(Y(ymin_)) + "\" x2=\"" + num(X(x)) + "\" y2=\"" +
             num(Y(ymax_)) + "\" stroke=\"" + colour + "\" stroke-dasharray=\"4 3\"/>\n<text x=\"" + num(X(x) + 3) +
             "\" y=\"" + num(Y(ymax_) + 11) + "\" font-size=\"10\" fill=\"" + colour + "\">" + HtmlEscape(label) +
             "</text>\n";
}

void Chart::hline(double y, const std::string& colour, const std::string& label) {
    // The label starts 60 pixels before the right edge and sits just above the line.
    over_ += "<line x1=\"" + num(X(xmin_)) + "\" y1=\"" + num(Y(y)) + "\" x2=\"" + num(X(xmax_)) + "\" y2=\"" +
             num(Y(y)) + "\" stroke=\"" + colour + "\" stroke-dasharray=\"4 3\"/>\n<text x=\"" + num(X(xmax_) - 60) +
             "\" y=\"" + num(Y(y) - 3) + "\" font-size=\"10\" fill=\"" + colour + "\">" + HtmlEscape(label) +
             "</text>\n";
}

void Chart::series(const std::vector<Point>& points, const std::string& colour, const std::string& name) {
    std::string path;
    for (const Point& p : points) {
        // The first point starts the path and the others are joined in the order given, so the
        // caller has to pass them sorted by x for a curve.
        path += (path.empty() ? "M" : " L") + num(X(p.x)) + " " + num(Y(p.y));
        // A point whose `hi` is not above its `lo` gets no error bar.
        if (p.hi > p.lo)
            over_ += "<line x1=\"" + num(X(p.x)) + "\" y1=\"" + num(Y(p.lo)) + "\" x2=\"" + num(X(p.x)) + "\" y2=\"" +
                     num(Y(p.hi)) + "\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
        over_ += "<circle cx=\"" + num(X(p.x)) + "\" cy=\"" + num(Y(p.y)) + "\" r=\"2.8\" fill=\"" + colour + "\"/>\n";
    }
    if (!path.empty())
        over_ += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.6\"/>\n";
    // Even a series without points gets its legend entry.
    legend_.emplace_back(name, colour);
}

void Chart::bars(const std::vector<std::pair<double, double>>& bins, double binWidth, const std::string& colour,
                 const std::string& name, double offset, double shrink) {
    for (auto [x, h] : bins) {
        if (h <= 0) continue;
        // `offset` and `shrink` are fractions of the bin. A bin at 40 that is 8 wide, with both at
        // 0.25, gives a bar from 42 to 44.
        const double x0 = x + offset * binWidth, x1 = x0 + binWidth * shrink;
        // At least one pixel wide, so that narrow bars do not vanish.
        over_ += "<rect x=\"" + num(X(x0)) + "\" y=\"" + num(Y(h)) + "\" width=\"" + num(std::max(1.0, X(x1) - X(x0))) +
                 "\" height=\"" + num(Y(ymin_) - Y(h)) + "\" fill=\"" + colour + "\" fill-opacity=\"0.75\"/>\n";
    }
    legend_.emplace_back(name, colour);
}

std::string Chart::svg() const {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
                      std::to_string(height_) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out += "<text x=\"" + num(kLeft) + "\" y=\"18\" font-size=\"13\" font-weight=\"bold\">" + HtmlEscape(title_) +
           "</text>\n";
    // SVG paints in document order: bands first, then grid and frame, then the data and marker
    // lines over them.
    out += under_;
    // Grid and tick labels.
    for (double y = std::ceil(ymin_ / yStep_) * yStep_; y <= ymax_ + 1e-9; y += yStep_) {
        out += "<line x1=\"" + num(X(xmin_)) + "\" y1=\"" + num(Y(y)) + "\" x2=\"" + num(X(xmax_)) + "\" y2=\"" +
               num(Y(y)) + "\" stroke=\"#ddd\"/>\n";
        out += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(Y(y) + 4) + "\" text-anchor=\"end\">" +
               (percent_ ? Percent(y) : Fmt(y, yStep_ < 1 ? 1 : 0)) + "</text>\n";
    }
    // Starts at the first multiple of the step within the axis: from 5 with step 10, that is 10.
    // The 1e-9 keeps a last tick that repeated adding has pushed just past xmax.
    for (double x = std::ceil(xmin_ / xStep_) * xStep_; x <= xmax_ + 1e-9; x += xStep_)
        out += "<text x=\"" + num(X(x)) + "\" y=\"" + num(height_ - kBottom + 14) + "\" text-anchor=\"middle\">" +
               Fmt(x, xStep_ < 1 ? 1 : 0) + "</text>\n";
    out += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(kTop) + "\" width=\"" + num(width_ - kLeft - kRight) +
           "\" height=\"" + num(height_ - kTop - kBottom) + "\" fill=\"none\" stroke=\"#888\"/>\n";
    out += "<text x=\"" + num((kLeft + width_ - kRight) / 2) + "\" y=\"" + num(height_ - 8) +
           "\" text-anchor=\"middle\">" + HtmlEscape(xLabel_) + "</text>\n";
    out += "<text transform=\"translate(14," + num((kTop + height_ - kBottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + HtmlEscape(yLabel_) + "</text>\n";
    out += over_;
    // Entries are 18 pixels apart, in the order in which series and bars were called.
    for (size_t i = 0; i < legend_.size(); ++i) {
        const double y = kTop + 14 + 18 * static_cast<double>(i);
        out += "<rect x=\"" + num(width_ - kRight + 12) + "\" y=\"" + num(y - 9) +
               "\" width=\"12\" height=\"10\" fill=\"" + legend_[i].second + "\"/><text x=\"" +
               num(width_ - kRight + 30) + "\" y=\"" + num(y) + "\">" + HtmlEscape(legend_[i].first) + "</text>\n";
    }
    return out + "</svg>\n";
}

}  // namespace Quellora::balance
