/*
 * Sample statistics over spans of doubles; variance builds on sumOfSquares, which builds on mean,
 * and sampleSd on variance.
 */
#include "numeric/Stats.h"

#include <cmath>

namespace Stats {

double mean(std::span<const double> x)
{
    if (x.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : x)
        sum += v;
    return sum / double(x.size());
}

double sumOfSquares(std::span<const double> x)
{
    const double m = mean(x);
    double ss = 0.0;
    for (double v : x)
        ss += (v - m) * (v - m);
    return ss;
}

double variance(std::span<const double> x)
{
    if (x.size() < 2)
        return 0.0;
    // Example: 1, 2, 3 have mean 2, sum of squares 2, variance 2 / 2 = 1.
    return sumOfSquares(x) / double(x.size() - 1);
}

double sampleSd(std::span<const double> x) { return std::sqrt(variance(x)); }

bool allEqual(std::span<const double> x)
{
    for (double v : x)
        if (v != x.front())
            return false;
    return true;
}

} // namespace Stats
