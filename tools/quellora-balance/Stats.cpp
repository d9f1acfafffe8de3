/*
 * Works out intervals for rates, for the difference of two rates and for means. NormalQuantile
 * supplies the z for a given number of comparisons, Rate::interval turns it into bounds, and
 * Difference combines the bounds of two rates. Nothing is kept between calls.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>

namespace Quellora::balance {

double NormalQuantile(double confidence, int comparisons) {
    // For 95 % over 10 comparisons each tail gets 0.05 / 20 = 0.0025.
    const double tail = (1 - confidence) / (2.0 * std::max(1, comparisons));
    // Bisection on the upper tail, erfc(z / sqrt 2) / 2: exact enough, and never called in a loop.
    double lo = 0, hi = 40;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        if (0.5 * std::erfc(mid / std::sqrt(2.0)) > tail)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

Interval Rate::interval(double z) const {
    // Without trials the rate could be anything, and the formula would divide by 0.
    if (n <= 0) return {0, 1};
    const double nn = n, ph = p(), z2 = z * z;
    const double centre = (ph + z2 / (2 * nn)) / (1 + z2 / nn);
    const double half = z / (1 + z2 / nn) * std::sqrt(ph * (1 - ph) / nn + z2 / (4 * nn * nn));
    // At 0 or n successes the interval must reach the end exactly.
    return {k == 0 ? 0.0 : std::max(0.0, centre - half), k == n ? 1.0 : std::min(1.0, centre + half)};
}

Interval Difference(const Rate& a, const Rate& b, double z) {
    const Interval ia = a.interval(z), ib = b.interval(z);
    const double d = a.p() - b.p();
    // The difference is lowest with `a` at its low end and `b` at its high end.
    const double lo = d - std::sqrt((a.p() - ia.lo) * (a.p() - ia.lo) + (ib.hi - b.p()) * (ib.hi - b.p()));
    const double hi = d + std::sqrt((ia.hi - a.p()) * (ia.hi - a.p()) + (b.p() - ib.lo) * (b.p() - ib.lo));
    return {std::max(-1.0, lo), std::min(1.0, hi)};
}

MeanInterval Mean(const std::vector<float>& values) {
    MeanInterval m;
    if (values.empty()) return m;
    double sum = 0;
    for (float v : values) sum += v;
    m.mean = sum / static_cast<double>(values.size());
    double ss = 0;
    for (float v : values) ss += (v - m.mean) * (v - m.mean);
    const double n = static_cast<double>(values.size());
    // One value shows no spread, so its interval shrinks to the mean.
    const double se = values.size() > 1 ? std::sqrt(ss / (n - 1) / n) : 0;
    m.ci = {m.mean - 1.959964 * se, m.mean + 1.959964 * se};
    return m;
}

}  // namespace Quellora::balance
