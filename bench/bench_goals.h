#pragma once

// What every benchmark reports: per goal, the spread (min, median, max) of the values measured
// in interleaved rounds, the goal and whether the median meets it; main returns exitCode(), which
// is 1 once any median missed its goal.

#include <QString>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace mivo::bench {

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// One round of a pair: the measured side and the baseline, the baseline first in even rounds, so
// that neither always runs second (on a warmer cache, or a machine further into its load).
// Gives {measured, baseline}.
template <typename Measured, typename Baseline>
auto inTurn(int round, Measured measured, Baseline baseline) {
    std::pair<decltype(measured()), decltype(baseline())> results{};
    if (round % 2) {
        results.first = measured();
        results.second = baseline();
    } else {
        results.second = baseline();
        results.first = measured();
    }
    return results;
}

class Goals {
public:
    // One line: what was measured (on what), the goal, the spread of `values`, met or MISSED.
    void atMost(const char* what, const QString& subject, const std::vector<double>& values,
                double goal, const char* unit = "x") {
        const Spread spread = spreadOf(values);
        const bool met = !values.empty() && spread.median <= goal;
        _missed = _missed || !met;
        std::printf("%-46s %-14s goal <= %6.2f%-2s min %8.2f  median %8.2f  max %8.2f  %s\n", what,
                    qPrintable(subject), goal, unit, spread.min, spread.median, spread.max,
                    met ? "met" : "MISSED");
        std::fflush(stdout);
    }

    // A line of the same shape for a figure without a goal (the times behind a ratio).
    static void show(const char* what, const QString& subject, const std::vector<double>& values,
                     const char* unit) {
        const Spread spread = spreadOf(values);
        std::printf("%-46s %-14s %-16s min %8.2f  median %8.2f  max %8.2f  %s\n", what,
                    qPrintable(subject), "", spread.min, spread.median, spread.max, unit);
        std::fflush(stdout);
    }

    int exitCode() const { return _missed ? 1 : 0; }

private:
    bool _missed = false;
};

} // namespace mivo::bench
