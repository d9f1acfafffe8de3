#pragma once
// Small inline SVG charts for the report: no plotting program needed, and the
// page holds its pictures.
#include <string>
#include <vector>

namespace Quellora::balance {

// A colour per skill level, the same on every chart.
const char* LevelColour(size_t level);

class Chart {
public:
    Chart(std::string title, double xmin, double xmax, double ymin, double ymax, int width = 880, int height = 300);
    void labels(std::string x, std::string y) {
        xLabel_ = std::move(x);
        yLabel_ = std::move(y);
    }
    // Tick labels: every `step` units; `percent` shows 0.5 as "50%".
    void ticks(double xStep, double yStep, bool percent);
    // A shaded band from (x0, y0) to (x1, y1): a target.
    void band(double x0, double x1, double y0, double y1, const std::string& colour);
    void vline(double x, const std::string& colour, const std::string& label);
    void hline(double y, const std::string& colour, const std::string& label);
    struct Point {
        double x, y, lo, hi;  // lo == hi: no error bar
    };
    // Points joined by a line, each with its error bar.
    void series(const std::vector<Point>& points, const std::string& colour, const std::string& name);
    // Bars from the axis: a histogram (x is a bin's left edge, `binWidth` wide).
    void bars(const std::vector<std::pair<double, double>>& bins, double binWidth, const std::string& colour,
              const std::string& name, double offset = 0, double shrink = 1);
    std::string svg() const;

private:
    double X(double x) const;
    double Y(double y) const;
    std::string title_, xLabel_, yLabel_;
    double xmin_, xmax_, ymin_, ymax_;
    int width_, height_;
    double xStep_ = 1, yStep_ = 0.1;
    bool percent_ = false;
    std::string under_, over_;  // bands below the grid, data above it
    std::vector<std::pair<std::string, std::string>> legend_;
};

}  // namespace Quellora::balance
