// Ratios between benchmarks of one run. A program names its pairs (a subject and its baseline,
// each optionally scaled, e.g. per item) and ends with `BENCH_MAIN()`; after the table it prints
// one line per pair from the medians. Seven repetitions unless the command line says otherwise.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct RatioPair {
    std::string label;
    std::string subject;
    std::string baseline;
    double subjectScale = 1;
    double baselineScale = 1;
};

inline std::vector<RatioPair>& Pairs() {
    static std::vector<RatioPair> pairs;
    return pairs;
}

// label: ratio = time(subject) * subjectScale / (time(baseline) * baselineScale).
inline bool Ratio(std::string label, std::string subject, std::string baseline, double subjectScale = 1,
                  double baselineScale = 1) {
    Pairs().push_back(
        {std::move(label), std::move(subject), std::move(baseline), subjectScale, baselineScale});
    return true;
}

// Figures that are not times (bytes, allocations): printed after the ratios.
inline std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!single && !median) continue;
            const double ns = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            times_[r.run_name.str()] = ns;
        }
    }
    void PrintRatios() const {
        std::printf("\nratios (median real time)\n");
        for (const RatioPair& p : Pairs()) {
            auto s = times_.find(p.subject), b = times_.find(p.baseline);
            if (s == times_.end() || b == times_.end()) continue;
            std::printf("  %-72s %8.3gx\n", p.label.c_str(),
                        (s->second * p.subjectScale) / (b->second * p.baselineScale));
        }
        for (const std::string& n : Notes()) std::printf("  %s\n", n.c_str());
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> times_;
};

inline int Main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
    static char reps[] = "--benchmark_repetitions=7";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(reps);
        args.push_back(aggregates);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench

#define BENCH_MAIN()                      \
    int main(int argc, char** argv) {     \
        return ::bench::Main(argc, argv); \
    }
