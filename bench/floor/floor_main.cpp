// The floor as a program of its own: every floor benchmark, one
// tab-separated line each in the harness's layout: condition, name, "floor",
// median ns, min ns, max ns (over the repetitions), 1, 0, iterations, "-".
//
//   orvane_bench_floor --out FILE --condition NAME --dir DIR --user U --group G
//                      [--benchmark_filter=...] [--benchmark_repetitions=N] ...
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "floor.hpp"

namespace {

// Writes, per benchmark, the median, minimum and maximum of its repetitions.
class TsvReporter : public benchmark::BenchmarkReporter {
public:
    TsvReporter(std::string condition, std::ofstream &out)
        : condition_(std::move(condition)), out_(out) {}

    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                errors_[name] = run.error_message;
                continue;
            }
            times_[name].push_back(run.GetAdjustedRealTime());
            iterations_[name] = run.iterations;
        }
    }

    void Finalize() override {
        for (auto &[name, message] : errors_)
            out_ << condition_ << '\t' << name << "\tfloor\t-\t" << message << '\n';
        for (auto &[name, times] : times_) {
            std::sort(times.begin(), times.end());
            const std::size_t m = times.size() / 2;
            const double median = times.size() % 2 ? times[m] : (times[m - 1] + times[m]) / 2;
            char line[512];
            std::snprintf(line, sizeof line, "%s\t%s\tfloor\t%.2f\t%.2f\t%.2f\t1\t0\t%lld\t-\n",
                          condition_.c_str(), name.c_str(), median, times.front(), times.back(),
                          static_cast<long long>(iterations_[name]));
            out_ << line;
        }
        out_.flush();
    }

private:
    std::string condition_;
    std::ofstream &out_;
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, long long> iterations_;
    std::map<std::string, std::string> errors_;
};

}  // namespace

int main(int argc, char **argv) {
    // The environment's locale, as a virtual machine sets it: its code set
    // decides which conversions the floor makes.
    std::setlocale(LC_ALL, "");
    benchmark::Initialize(&argc, argv);
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) != 0) {
            std::fprintf(stderr, "unexpected argument: %s\n", argv[i]);
            return 2;
        }
        args[argv[i] + 2] = argv[i + 1];
    }
    for (const char *key : {"out", "condition", "dir", "user", "group"}) {
        if (!args.count(key)) {
            std::fprintf(stderr, "missing --%s\n", key);
            return 2;
        }
    }
    orvane_bench::register_floors(
        orvane_bench::FloorFixture::in(args["dir"], args["user"], args["group"]));

    std::ofstream out(args["out"], std::ios::app);
    TsvReporter reporter(args["condition"], out);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
