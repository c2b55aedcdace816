#pragma once

#include <benchmark/benchmark.h>

// Whether a benchmark's run was given up (SkipWithError) and so has no timings. Google Benchmark
// 1.8 replaced the run's error flag by a skip state; this reads whichever the library has.
template <typename Run>
bool benchRunGivenUp(const Run& run)
{
    if constexpr (requires { run.skipped; }) {
        return bool(run.skipped);
    } else {
        return run.error_occurred;
    }
}
