#pragma once
// Intervals for rates and means, and the quantile that a number of comparisons calls for.
#include <vector>

namespace Quellora::balance {

struct Interval {
    double lo = 0, hi = 1;
    double width() const { return hi - lo; }
    bool contains(double x) const { return lo <= x && x <= hi; }
};

// The two-sided normal quantile for `confidence`, shared out over `comparisons`
// (Bonferroni): 1.96 for one at 95 %.
double NormalQuantile(double confidence, int comparisons = 1);

// Successes out of trials.
struct Rate {
    int k = 0, n = 0;
    double p() const { return n ? static_cast<double>(k) / n : 0; }
    // Wilson's score interval: right at 0 and 1 and with few plays, where p +- 2 sd is not.
    Interval interval(double z = 1.959964) const;
};

// Newcombe's interval for a.p() - b.p(), built from the two Wilson intervals.
Interval Difference(const Rate& a, const Rate& b, double z = 1.959964);

struct MeanInterval {
    double mean = 0;
    Interval ci{0, 0};
};
// The mean of `values` with a normal 95 % interval.
MeanInterval Mean(const std::vector<float>& values);

}  // namespace Quellora::balance
