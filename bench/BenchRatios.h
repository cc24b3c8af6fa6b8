#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// A console reporter that also remembers each benchmark's real time per iteration, so that a program can
/// print how our code compares with its floor or its peer measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Prints "name / reference = ratio (goal ≤ limit)" for each pair whose two benchmarks ran.
    void printRatios(const std::vector<std::pair<std::string, std::string>> &pairs, double limit) const
    {
        for (const auto &[ours, reference] : pairs) {
            const auto a = m_seconds.find(ours);
            const auto b = m_seconds.find(reference);
            if (a == m_seconds.end() || b == m_seconds.end() || b->second <= 0)
                continue;
            const double ratio = a->second / b->second;
            std::printf("ratio %-40s / %-40s = %6.3f  (goal <= %.2f%s)\n",
                ours.c_str(),
                reference.c_str(),
                ratio,
                limit,
                ratio <= limit ? "" : ", MISSED");
        }
    }

private:
    std::map<std::string, double> m_seconds;
};
