#pragma once
// The smallest of the repetitions beside the mean and median (run with
// --benchmark_repetitions=5): on a loaded machine the minimum is the steadiest figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

inline void withMin(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace bench
