// The response history of the 20-storey benchmark building (3 m storeys) under a 50,000-step record,
// with every response kept at every sample, and with the peaks and envelopes alone. The record is
// bench/history_reference.py's, so that the two compare: a_k = sin(0.05 k) + 0.5 sin(0.173 k) m/s²,
// dt = 0.005 s. The base_shear counter is the peak base shear, for checking the script's against it.
// The Threaded pair does the same on every core, timed by the clock. Last measured on a loaded machine
// (docs/performance.md, "The response history"): 27 to 35 ms with every response kept on one thread, 13 to
// 15 ms on eight; 9 to 11 ms peaks only on one thread, 4 to 5 ms on eight; numpy takes about 25 times the
// one-thread CPU time with every response kept, and 60 times the eight threads' time by the clock.
#include "AllocationCounter.h"
#include "BenchModels.h"
#include "analysis/Building.h"
#include "analysis/ModalProperties.h"
#include "analysis/ResponseHistory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace modeshape::bench {
namespace {

constexpr int kSteps = 50000;
constexpr Real kStep = 0.005;
constexpr Real kStoreyHeight = 3.0;

GroundMotion BenchRecord() {
    GroundMotion g{"bench", kStep, {}};
    for (int k = 0; k < kSteps; ++k)
        g.Acceleration.push_back(std::sin(0.05 * k) + 0.5 * std::sin(0.173 * k));
    return g;
}

void TimeHistory(benchmark::State& state, bool keepSeries, int threads = 1) {
    constexpr int kStoreys = 20;
    AnalysisState s;
    LoadModel(s, kStoreys);
    matrx2 work;
    RunStages(s, work);
    const ModalProperties mp = ComputeModalProperties(s);
    std::vector<Storey> storeys = ReadBuilding(Model(kStoreys), '.').Storeys();
    for (Storey& storey : storeys)
        storey.Height = kStoreyHeight;
    const Building building(storeys);
    const GroundMotion record = BenchRecord();
    HistorySeriesOptions series;
    series.Keep = keepSeries;

    Real baseShear = 0.0;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        const HistoryResult r =
            ComputeResponseHistory(s, mp, building, record, HistoryDamping{}, series, threads);
        baseShear = r.BaseShear.Value;
        benchmark::DoNotOptimize(r.Envelopes.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                           benchmark::Counter::kAvgIterations);
    state.counters["base_shear"] = std::abs(baseShear);
}

void BM_ResponseHistoryAllSeries(benchmark::State& state) { TimeHistory(state, true); }
BENCHMARK(BM_ResponseHistoryAllSeries)->Unit(benchmark::kMillisecond);

void BM_ResponseHistoryPeaks(benchmark::State& state) { TimeHistory(state, false); }
BENCHMARK(BM_ResponseHistoryPeaks)->Unit(benchmark::kMillisecond);

// The same on every core the machine has (the window's choice): timed by the clock, since the time is the
// threads' together; cpu_time is then the whole process's.
int Cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

void BM_ResponseHistoryAllSeriesThreaded(benchmark::State& state) { TimeHistory(state, true, Cores()); }
BENCHMARK(BM_ResponseHistoryAllSeriesThreaded)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_ResponseHistoryPeaksThreaded(benchmark::State& state) { TimeHistory(state, false, Cores()); }
BENCHMARK(BM_ResponseHistoryPeaksThreaded)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace
} // namespace modeshape::bench
