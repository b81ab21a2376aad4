// Modal superposition of the storey responses, their peaks, envelopes and kept series.
#include "ResponseHistory.h"

#include "ModalIntegration.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"
#include "numeric/UninitializedVector.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace modeshape {

std::string_view HistoryQuantityName(HistoryQuantity quantity) {
    switch (quantity) {
    case HistoryQuantity::Displacement:
        return "displacement";
    case HistoryQuantity::Drift:
        return "drift";
    case HistoryQuantity::DriftRatio:
        return "drift_ratio";
    case HistoryQuantity::Shear:
        return "shear";
    case HistoryQuantity::Moment:
        return "moment";
    case HistoryQuantity::Acceleration:
        return "acceleration";
    }
    return {};
}

Real HistorySeries::At(HistoryQuantity quantity, int sample, int storey) const {
    return Values[static_cast<std::size_t>(quantity)].at(
        static_cast<std::size_t>(sample * Storeys + storey - 1));
}

namespace {

void CheckRecord(const GroundMotion& record) {
    if (record.Acceleration.size() < 2)
        throw Error("The record " + record.Name + " holds fewer than two samples");
    if (!(record.Step > 0.0 && std::isfinite(record.Step)))
        throw Error("The time step of the record " + record.Name + " must be greater than 0, not " +
                    FormatShortest(record.Step));
    for (std::size_t k = 0; k < record.Acceleration.size(); ++k)
        if (!std::isfinite(record.Acceleration[k]))
            throw Error("Sample " + std::to_string(k) + " of the record " + record.Name + " is not a number");
}

void Track(HistoryPeak& peak, Real value, Real time) {
    if (std::abs(value) > std::abs(peak.Value))
        peak = {value, time};
}

constexpr std::size_t Index(HistoryQuantity q) { return static_cast<std::size_t>(q); }

// Samples are taken a block at a time: the block's modal responses, its storey responses and its peaks stay
// in the cache (40 KiB for 20 storeys), and the superposition over the modes is a small matrix product.
constexpr std::size_t kBlock = 32;
constexpr std::size_t kLanes = 4;
typedef Real Lanes __attribute__((vector_size(kLanes * sizeof(Real))));

// u[b][i] = sum over j of q[b][j] g[j][i], and likewise a from m, for the kBlock samples b: rows of q,
// m, u and a are `modes` long (the storeys are as many), of g `width` long (a multiple of kLanes, zeros
// past the storeys). Tiles of four samples by kLanes storeys are summed in registers, the modes in order,
// as the plain sum would be: the figures do not depend on the tiling, nor on the instruction set the
// clone runs with.
__attribute__((target_clones("avx2", "default"))) void Superpose(const Real* q, const Real* m, const Real* g,
                                                                 std::size_t modes, std::size_t width,
                                                                 Real* u, Real* a) {
    static_assert(kBlock % 4 == 0);
    for (std::size_t b = 0; b < kBlock; b += 4) {
        const Real* q0 = q + b * modes;
        const Real* m0 = m + b * modes;
        for (std::size_t i = 0; i < width; i += kLanes) {
            Lanes u0{}, u1{}, u2{}, u3{}, a0{}, a1{}, a2{}, a3{};
            for (std::size_t j = 0; j < modes; ++j) {
                Lanes gj;
                std::memcpy(&gj, g + j * width + i, sizeof gj);
                u0 += gj * q0[j];
                u1 += gj * q0[modes + j];
                u2 += gj * q0[2 * modes + j];
                u3 += gj * q0[3 * modes + j];
                a0 += gj * m0[j];
                a1 += gj * m0[modes + j];
                a2 += gj * m0[2 * modes + j];
                a3 += gj * m0[3 * modes + j];
            }
            Real* ub = u + b * modes + i;
            Real* ab = a + b * modes + i;
            const auto store = [&](std::size_t bytes) {
                std::memcpy(ub, &u0, bytes);
                std::memcpy(ub + modes, &u1, bytes);
                std::memcpy(ub + 2 * modes, &u2, bytes);
                std::memcpy(ub + 3 * modes, &u3, bytes);
                std::memcpy(ab, &a0, bytes);
                std::memcpy(ab + modes, &a1, bytes);
                std::memcpy(ab + 2 * modes, &a2, bytes);
                std::memcpy(ab + 3 * modes, &a3, bytes);
            };
            // A whole tile is one store a row; a row's last tile may reach past its storeys.
            if (i + kLanes <= modes)
                store(sizeof(Lanes));
            else
                store((modes - i) * sizeof(Real));
        }
    }
}

// A block's modal displacements and absolute accelerations (rows of n modes) and, where they are not
// written straight into the kept series, its storey responses, values[q][row * n + i].
struct Block {
    std::array<Real, kBlock * MaxStoreys> modal{}, modalAcceleration{};
    std::array<std::array<Real, kBlock * MaxStoreys>, kHistoryQuantities> values{};
};

// Where a block's storey responses go: each quantity's rows of n storeys.
using Rows = std::array<Real*, kHistoryQuantities>;

// The storey responses of the block's first `rows` samples from the displacements: drifts by
// differences, shears from them, and with heights (else null) drift ratios and moments summed from the
// top for all the samples together, so that the additions do not wait on each other. What a loop writes
// it does not read back, which would stall on the stores.
__attribute__((target_clones("avx2", "default"))) void StoreyResponses(const Rows& values, std::size_t rows,
                                                                       std::size_t n, const Real* stiffness,
                                                                       const Real* height) {
    const Real* const disp = values[Index(HistoryQuantity::Displacement)];
    Real* const drift = values[Index(HistoryQuantity::Drift)];
    Real* const ratio = values[Index(HistoryQuantity::DriftRatio)];
    Real* const shear = values[Index(HistoryQuantity::Shear)];
    Real* const moment = values[Index(HistoryQuantity::Moment)];
    for (std::size_t r = 0; r < rows; ++r) {
        const Real* u = disp + r * n;
        Real* d = drift + r * n;
        Real* v = shear + r * n;
        d[0] = u[0];
        v[0] = stiffness[0] * u[0];
        for (std::size_t i = 1; i < n; ++i) {
            const Real difference = u[i] - u[i - 1];
            d[i] = difference;
            v[i] = stiffness[i] * difference;
        }
        if (height) {
            Real* t = ratio + r * n;
            t[0] = u[0] / height[0];
            for (std::size_t i = 1; i < n; ++i)
                t[i] = (u[i] - u[i - 1]) / height[i];
        }
    }
    if (!height)
        return;
    std::array<Real, kBlock> above{};
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t r = 0; r < rows; ++r) {
            above[r] += shear[r * n + i] * height[i];
            moment[r * n + i] = above[r];
        }
}

// A quantity's largest magnitude per storey, signed, and the sample that first reaches it.
struct PeakTrack {
    std::array<Real, MaxStoreys> Magnitude{}, Signed{}, At{};
};

// The block's `rows` samples, from sample `first`, of a quantity held as values[row * storeys + i]. The
// block's own largest magnitudes are found first, branch-free; only a storey whose peak they pass is looked
// at again for its first sample, which is the one the sample-by-sample rule (a strictly larger magnitude
// replaces the peak) would keep.
__attribute__((target_clones("avx2", "default"))) void
TrackBlock(PeakTrack& track, const Real* values, std::size_t rows, std::size_t storeys, std::size_t first) {
    std::array<Real, MaxStoreys> top{};
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t i = 0; i < storeys; ++i) {
            const Real magnitude = std::abs(values[r * storeys + i]);
            top[i] = top[i] < magnitude ? magnitude : top[i];
        }
    for (std::size_t i = 0; i < storeys; ++i) {
        if (!(top[i] > track.Magnitude[i]))
            continue;
        std::size_t r = 0;
        while (std::abs(values[r * storeys + i]) != top[i])
            ++r;
        track.Magnitude[i] = top[i];
        track.Signed[i] = values[r * storeys + i];
        track.At[i] = static_cast<Real>(first + r);
    }
}

// What every span of samples reads: the building's modal parts, the record and where the series go.
struct Superposition {
    std::size_t n = 0;
    std::size_t width = 0;        // of a row of gamma
    std::vector<Real> gamma;      // gamma[j * width + i]: Gamma_j phi_ij, zeros past the storeys
    StoreyReals stiffness{};      // storey 1 first
    const Real* height = nullptr; // storey 1's, or null where the building has no heights
    std::array<bool, kHistoryQuantities> present{};
    const std::vector<Real>* ground = nullptr;
    HistorySeries* series = nullptr; // null where none is kept
    std::size_t every = 1;
};

// A span's peaks: of each quantity per storey, and of the ground acceleration.
struct SpanPeaks {
    std::array<PeakTrack, kHistoryQuantities> tracks{};
    HistoryPeak ground;
};

// The modes stepped through the block of `rows` samples from `first`, from the sample before it (at rest
// at the first sample, whose row is left as it is).
void StepBlock(OscillatorSet& modes, const std::vector<Real>& ground, std::size_t first, std::size_t rows,
               Block& block) {
    const std::size_t from = first == 0 ? 0 : first - 1;
    const std::size_t row = first == 0 ? 1 : 0;
    std::array<Real, kBlock + 1> load{};
    for (std::size_t k = from; k < first + rows; ++k)
        load[k - from] = -ground[k];
    modes.Run(std::span(load.data(), first + rows - from), &block.modal[row * modes.Size()],
              &block.modalAcceleration[row * modes.Size()]);
}

// The samples [begin, end) of the record, begin a multiple of kBlock, `modes` in their state at the sample
// before begin. Allocates nothing and throws nothing, so that it can run on a thread of its own; what it
// writes of the series is its own samples' rows.
void RunSpan(const Superposition& c, OscillatorSet& modes, std::size_t begin, std::size_t end, Block& block,
             SpanPeaks& peaks) noexcept {
    const std::size_t n = c.n;
    const std::vector<Real>& ground = *c.ground;
    if (begin == 0) { // at rest at the first sample, whatever the scratch held before
        std::fill_n(block.modal.data(), n, 0.0);
        std::fill_n(block.modalAcceleration.data(), n, 0.0);
    }
    for (std::size_t first = begin; first < end; first += kBlock) {
        const std::size_t rows = std::min(kBlock, end - first);
        // With all modes, sum Gamma_j phi_j = 1, so the absolute acceleration is the sum of the modes'
        // -(2 zeta omega q' + omega^2 q): the ground term cancels exactly, not in round-off.
        StepBlock(modes, ground, first, rows, block);
        // The last block's rows past the record are sums of zeros, never read.
        std::fill(&block.modal[rows * n], block.modal.data() + kBlock * n, 0.0);
        std::fill(&block.modalAcceleration[rows * n], block.modalAcceleration.data() + kBlock * n, 0.0);
        // With every sample kept, a whole block's rows are the series' own, written where they stay.
        const bool direct = c.series != nullptr && c.every == 1 && rows == kBlock;
        Rows values{};
        for (std::size_t q = 0; q < values.size(); ++q)
            values[q] =
                direct && c.present[q] ? c.series->Values[q].data() + first * n : block.values[q].data();
        Superpose(block.modal.data(), block.modalAcceleration.data(), c.gamma.data(), n, c.width,
                  values[Index(HistoryQuantity::Displacement)], values[Index(HistoryQuantity::Acceleration)]);
        StoreyResponses(values, rows, n, c.stiffness.data(), c.height);

        for (std::size_t r = 0; r < rows; ++r)
            Track(peaks.ground, ground[first + r], static_cast<Real>(first + r)); // in samples till the end
        for (std::size_t q = 0; q < values.size(); ++q)
            if (c.present[q])
                TrackBlock(peaks.tracks[q], values[q], rows, n, first);

        if (c.series != nullptr && !direct)
            for (std::size_t r = (c.every - first % c.every) % c.every; r < rows; r += c.every)
                for (std::size_t q = 0; q < values.size(); ++q)
                    if (c.present[q])
                        std::copy_n(&values[q][r * n], n,
                                    c.series->Values[q].data() + (first + r) / c.every * n);
    }
}

// A later span's peaks into the earlier spans': a strictly larger magnitude replaces, so the first sample
// that reaches a peak keeps it, as taking the samples in one run would.
void Merge(SpanPeaks& into, const SpanPeaks& later, std::size_t storeys) {
    if (std::abs(later.ground.Value) > std::abs(into.ground.Value))
        into.ground = later.ground;
    for (std::size_t q = 0; q < into.tracks.size(); ++q)
        for (std::size_t i = 0; i < storeys; ++i)
            if (later.tracks[q].Magnitude[i] > into.tracks[q].Magnitude[i]) {
                into.tracks[q].Magnitude[i] = later.tracks[q].Magnitude[i];
                into.tracks[q].Signed[i] = later.tracks[q].Signed[i];
                into.tracks[q].At[i] = later.tracks[q].At[i];
            }
}

// With threads, the record is cut into spans of this many blocks (2,048 samples), taken by whichever
// thread is free: a thread that starts early takes more of them, and the last span to start is short.
constexpr std::size_t kSpanBlocks = 64;

// The samples of the record in spans, on as many as `threads` threads: the calling thread steps the modes
// through the record, handing each span its starting state as it passes it, and then takes spans too.
// The spans' peaks are merged in order.
SpanPeaks RunSpans(const Superposition& c, const OscillatorSet& atRest, std::size_t threads) {
    const std::size_t count = c.ground->size();
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    const std::size_t spans =
        threads > 1 ? std::max<std::size_t>(1, (blocks + kSpanBlocks - 1) / kSpanBlocks) : 1;
    const std::size_t helpers = std::min(threads, spans) - 1;
    std::vector<OscillatorSet> states(spans, atRest);
    std::vector<SpanPeaks> peaks(spans);
    std::vector<std::unique_ptr<Block>> scratch;
    for (std::size_t t = 0; t <= helpers; ++t)
        scratch.push_back(std::make_unique<Block>());
    const auto begin = [&](std::size_t k) {
        return k < spans ? std::min(count, k * kSpanBlocks * kBlock) : count;
    };
    // The kept series' huge pages, faulted in by the helpers while the calling thread starts stepping, and
    // before any span is written: a span is a fraction of a huge page, so the threads writing into one would
    // otherwise each clear a page for it, and all but one throw theirs away.
    std::vector<std::pair<Real*, std::size_t>> pages;
    if (c.series != nullptr && helpers > 0)
        for (std::size_t q = 0; q < c.present.size(); ++q)
            if (c.present[q]) {
                UninitializedVector<Real>& values = c.series->Values[q];
                const std::size_t bytes = values.size() * sizeof(Real);
                for (std::size_t at = 0; at < bytes; at += kHugePage)
                    pages.emplace_back(values.data() + at / sizeof(Real), std::min(kHugePage, bytes - at));
            }
    std::atomic<std::size_t> ready{0}, next{0}; // spans whose state is set; the next span to take
    std::atomic<std::size_t> nextPage{0}, faulted{0};
    const auto take = [&](Block& block) {
        for (std::size_t k = nextPage++; k < pages.size(); k = nextPage++) {
            FaultIn(pages[k].first, pages[k].second);
            if (++faulted == pages.size())
                faulted.notify_all();
        }
        for (std::size_t f = faulted.load(std::memory_order_acquire); f < pages.size();
             f = faulted.load(std::memory_order_acquire))
            faulted.wait(f, std::memory_order_acquire);
        for (std::size_t k = next++; k < spans; k = next++) {
            for (std::size_t r = ready.load(std::memory_order_acquire); r <= k;
                 r = ready.load(std::memory_order_acquire))
                ready.wait(r, std::memory_order_acquire);
            RunSpan(c, states[k], begin(k), begin(k + 1), block, peaks[k]);
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(helpers);
        for (std::size_t t = 1; t <= helpers; ++t)
            try {
                workers.emplace_back([&, t] { take(*scratch[t]); });
            } catch (const std::system_error&) {
                break; // fewer threads to be had: the calling thread takes the rest
            }
        OscillatorSet walker = atRest;
        for (std::size_t k = 0; k < spans; ++k) {
            states[k] = walker;
            ready.store(k + 1, std::memory_order_release);
            ready.notify_all();
            for (std::size_t first = begin(k); k + 1 < spans && first < begin(k + 1); first += kBlock)
                StepBlock(walker, *c.ground, first, std::min(kBlock, begin(k + 1) - first), *scratch.front());
        }
        take(*scratch.front());
    } // the workers joined
    for (std::size_t k = 1; k < spans; ++k)
        Merge(peaks.front(), peaks[k], c.n);
    return peaks.front();
}

} // namespace

HistoryResult ComputeResponseHistory(const AnalysisState& s, const ModalProperties& mp,
                                     const Building& building, const GroundMotion& record,
                                     const HistoryDamping& damping, const HistorySeriesOptions& seriesOptions,
                                     int threads) {
    const int n = s.CompleteStoreys();
    if (n == 0 || mp.Storeys != n)
        throw Error(kNoResults);
    CheckRecord(record);
    if (seriesOptions.Keep && seriesOptions.Every < 1)
        throw Error("Every how many samples a time series keeps must be at least 1, not " +
                    std::to_string(seriesOptions.Every));
    const auto un = static_cast<std::size_t>(n);

    std::vector<Real> omegas;
    for (const ModeProperties& m : mp.Modes)
        omegas.push_back(m.CircularFrequency);

    HistoryResult result;
    result.Record = record.Name;
    result.Steps = static_cast<int>(record.Acceleration.size());
    result.Step = record.Step;
    result.Storeys = n;
    result.ModalDamping = ModalDampingRatios(damping, omegas);

    StoreyReals height{};
    result.HasHeights = building.StoreyCount() == n;
    for (int i = 1; i <= n && result.HasHeights; ++i) {
        const std::optional<Real>& h = building.At(i).Height;
        result.HasHeights = h.has_value();
        if (h)
            height[static_cast<std::size_t>(i)] = *h;
    }

    Superposition c;
    c.n = un;
    c.width = (un + kLanes - 1) / kLanes * kLanes;
    c.gamma.assign(un * c.width, 0.0);
    for (std::size_t j = 0; j < un; ++j) {
        const ModeProperties& m = mp.Modes[j];
        for (std::size_t i = 0; i < un; ++i)
            c.gamma[j * c.width + i] = m.Participation * m.Shape[i + 1];
    }
    for (std::size_t i = 0; i < un; ++i)
        c.stiffness[i] = s.Stiff[i + 1];
    c.height = result.HasHeights ? &height[1] : nullptr;
    // The quantities that need heights are left out, in the series too, when the building has none.
    for (int q = 0; q < kHistoryQuantities; ++q) {
        const auto quantity = static_cast<HistoryQuantity>(q);
        c.present[static_cast<std::size_t>(q)] =
            result.HasHeights ||
            (quantity != HistoryQuantity::DriftRatio && quantity != HistoryQuantity::Moment);
    }
    c.ground = &record.Acceleration;
    c.every = static_cast<std::size_t>(seriesOptions.Every);
    if (seriesOptions.Keep) {
        HistorySeries& series = result.Series.emplace();
        series.Every = seriesOptions.Every;
        series.Step = record.Step * seriesOptions.Every;
        series.Storeys = n;
        const std::size_t kept = (record.Acceleration.size() - 1) / c.every + 1;
        for (std::size_t k = 0; k < record.Acceleration.size(); k += c.every)
            series.Ground.push_back(record.Acceleration[k]);
        // Left unwritten here: each span fills its own rows, the first to touch their pages.
        for (std::size_t q = 0; q < c.present.size(); ++q)
            if (c.present[q])
                series.Values[q].resize(kept * un);
        c.series = &series;
    }

    const SpanPeaks peaks = RunSpans(c, OscillatorSet(omegas, result.ModalDamping, record.Step),
                                     static_cast<std::size_t>(std::max(threads, 1)));
    const std::array<PeakTrack, kHistoryQuantities>& tracks = peaks.tracks;
    result.GroundAcceleration = {peaks.ground.Value, peaks.ground.Time * record.Step};

    auto peakOf = [&](HistoryQuantity quantity, std::size_t storey) {
        const PeakTrack& track = tracks[Index(quantity)];
        return HistoryPeak{track.Signed[storey - 1], track.At[storey - 1] * record.Step};
    };
    for (std::size_t q = 0; q < c.present.size(); ++q) {
        if (!c.present[q])
            continue;
        HistoryEnvelope& envelope = result.Envelopes[q];
        for (std::size_t i = 1; i <= un; ++i) {
            envelope.Value[i] = tracks[q].Magnitude[i - 1];
            envelope.Time[i] = tracks[q].At[i - 1] * record.Step;
        }
    }
    result.BaseShear = peakOf(HistoryQuantity::Shear, 1);
    result.RoofDisplacement = peakOf(HistoryQuantity::Displacement, un);
    result.RoofAcceleration = peakOf(HistoryQuantity::Acceleration, un);
    // The largest of the storeys' peaks, the earliest where two are equal.
    auto largest = [&](HistoryQuantity quantity) {
        HistoryPeak best = peakOf(quantity, 1);
        for (std::size_t i = 2; i <= un; ++i) {
            const HistoryPeak p = peakOf(quantity, i);
            if (std::abs(p.Value) > std::abs(best.Value) ||
                (std::abs(p.Value) == std::abs(best.Value) && p.Time < best.Time))
                best = p;
        }
        return best;
    };
    result.Drift = largest(HistoryQuantity::Drift);
    if (result.HasHeights) {
        result.BaseMoment = peakOf(HistoryQuantity::Moment, 1);
        result.DriftRatio = largest(HistoryQuantity::DriftRatio);
    }
    return result;
}

std::vector<HistoryResult> ComputeResponseHistories(const AnalysisState& s, const ModalProperties& mp,
                                                    const Building& building, const HistoryRequest& request) {
    const std::size_t count = request.Records.size();
    const auto threads = static_cast<std::size_t>(std::max(request.Threads, 1));
    const std::size_t together = std::min(threads, count);
    if (together <= 1) {
        std::vector<HistoryResult> results;
        for (const GroundMotion& record : request.Records)
            results.push_back(ComputeResponseHistory(s, mp, building, record, request.Damping, request.Series,
                                                     static_cast<int>(threads)));
        return results;
    }
    std::vector<std::optional<HistoryResult>> results(count);
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    const auto share = static_cast<int>(threads / together);
    const auto work = [&] {
        for (std::size_t k = next++; k < count; k = next++)
            try {
                results[k] = ComputeResponseHistory(s, mp, building, request.Records[k], request.Damping,
                                                    request.Series, share);
            } catch (...) {
                failures[k] = std::current_exception();
            }
    };
    {
        std::vector<std::jthread> workers;
        for (std::size_t w = 1; w < together; ++w)
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // fewer at once
            }
        work();
    }
    std::vector<HistoryResult> ordered;
    for (std::size_t k = 0; k < count; ++k) {
        if (failures[k])
            std::rethrow_exception(failures[k]);
        ordered.push_back(std::move(*results[k]));
    }
    return ordered;
}

} // namespace modeshape
