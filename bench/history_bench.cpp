// The response history of the 20-storey benchmark building (3 m storeys) under a 50,000-step record,
// with every response kept at every sample, and with the peaks and envelopes alone. The record is
// bench/history_reference.py's, so that the two compare: a_k = sin(0.05 k) + 0.5 sin(0.173 k) m/s²,
// dt = 0.005 s. The base_shear counter is the peak base shear, for checking the script's against it.
// The Threaded pair does the same on every core, timed by the clock, and BM_KeptSeriesMemoryThreaded is
// the floor of the kept series' memory alone. Last measured on a loaded machine (docs/performance.md,
// "The response history"): 15 to 18 ms with every response kept on one thread, 5.6 to 5.8 ms on eight
// against a floor of 4.3 to 4.4 ms; 7 to 8 ms peaks only on one thread, 3.4 to 3.7 ms on eight; numpy
// takes about 28 times the one-thread CPU time with every response kept, and 118 times the eight threads'
// time by the clock.
#include "AllocationCounter.h"
#include "BenchModels.h"
#include "analysis/Building.h"
#include "analysis/ModalProperties.h"
#include "analysis/ResponseHistory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

// The floor under BM_ResponseHistoryAllSeriesThreaded: its 48 MB of series (six quantities, 20 storeys,
// 50,000 samples) taken fresh from the system and written once, each thread a share of every series,
// nothing computed. The kernel clears every page it hands out, so this is what keeping the series costs
// before anything is worked out.
void BM_KeptSeriesMemoryThreaded(benchmark::State& state) {
    constexpr std::size_t kValues = std::size_t{20} * kSteps;
    const auto threads = static_cast<std::size_t>(Cores());
    for (auto _ : state) {
        std::array<UninitializedVector<Real>, kHistoryQuantities> series;
        for (UninitializedVector<Real>& values : series)
            values.resize(kValues);
        const auto write = [&](std::size_t t) {
            const std::size_t from = kValues * t / threads, to = kValues * (t + 1) / threads;
            for (UninitializedVector<Real>& values : series)
                std::fill(values.begin() + static_cast<std::ptrdiff_t>(from),
                          values.begin() + static_cast<std::ptrdiff_t>(to), 1.0);
        };
        {
            std::vector<std::jthread> workers;
            for (std::size_t t = 1; t < threads; ++t)
                workers.emplace_back(write, t);
            write(0);
        }
        benchmark::DoNotOptimize(series.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KeptSeriesMemoryThreaded)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
} // namespace modeshape::bench
