// Linear response history of the shear building under a ground-motion record by modal superposition over
// all modes: each mode integrated exactly for an acceleration linear between samples (ModalIntegration.h),
// the storey responses summed from the modes at every sample. Peaks and envelopes are gathered on the way,
// so that memory grows with the record only where the time series are asked for.
//
// Conventions: sample k is at time k dt; the building is at rest at the first sample; displacements
// and drifts are relative to the ground, accelerations absolute; a peak is the largest magnitude at the
// samples, with the time of the first sample that reaches it.
#pragma once

#include "Building.h"
#include "GroundMotion.h"
#include "HistoryDamping.h"
#include "ModalProperties.h"
#include "numeric/UninitializedVector.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

// The storey responses, each a value per storey. Drift i is the displacement of storey i less that of
// storey i - 1, its shear the stiffness times the drift, its moment the overturning moment at its foot
// (sum of shear times height from storey i up); drift ratios and moments need every storey's height.
enum class HistoryQuantity { Displacement, Drift, DriftRatio, Shear, Moment, Acceleration };
inline constexpr int kHistoryQuantities = 6;
// "displacement", "drift", "drift_ratio", "shear", "moment", "acceleration".
std::string_view HistoryQuantityName(HistoryQuantity quantity);

// Time series are kept when asked for, every `Every`-th sample (the first sample always).
struct HistorySeriesOptions {
    bool Keep = false;
    int Every = 1;
};

struct HistoryRequest {
    std::vector<GroundMotion> Records; // each analysed on its own
    HistoryDamping Damping;
    HistorySeriesOptions Series;
    // Threads the records may be spread over, and a long record's samples (see ComputeResponseHistory).
    int Threads = 1;
};

// A response's value of largest magnitude, signed, and the time it is first reached.
struct HistoryPeak {
    Real Value = 0.0;
    Real Time = 0.0;
};

// Per storey, the largest magnitude and its time (storeys 1..n).
struct HistoryEnvelope {
    StoreyReals Value{};
    StoreyReals Time{};
};

struct HistorySeries {
    int Every = 1;
    Real Step = 0.0; // between kept samples, s: Every dt
    int Storeys = 0;
    std::vector<Real> Ground; // the ground acceleration at each kept sample
    // Values[q][sample * Storeys + storey - 1]; empty for a quantity that needs heights without them.
    std::array<UninitializedVector<Real>, kHistoryQuantities> Values;
    int Samples() const { return static_cast<int>(Ground.size()); }
    Real At(HistoryQuantity quantity, int sample, int storey) const;
};

struct HistoryResult {
    std::string Record;
    int Steps = 0;   // samples in the record
    Real Step = 0.0; // dt, s
    int Storeys = 0;
    bool HasHeights = false;
    std::vector<Real> ModalDamping; // the ratio of each mode, longest period first
    HistoryPeak GroundAcceleration;
    std::array<HistoryEnvelope, kHistoryQuantities> Envelopes;
    // The storey-1 shear and moment, the top storey's displacement and acceleration, the largest drift
    // and drift ratio of any storey.
    HistoryPeak BaseShear, BaseMoment, RoofDisplacement, RoofAcceleration, Drift, DriftRatio;
    std::optional<HistorySeries> Series;

    const HistoryEnvelope& Envelope(HistoryQuantity quantity) const {
        return Envelopes[static_cast<std::size_t>(quantity)];
    }
};

// mp must be ComputeModalProperties(s) of the results s still holds, building the building calculated.
// Throws kNoResults without complete results, an Error for a damping that does not fit (HistoryDamping.h),
// or for a record of fewer than two samples, a step that is not positive or a non-finite acceleration.
// A record of many samples is cut into as many as `threads` spans taken on threads of their own (each
// span's modal state found first by stepping the modes through the record); the figures are the same to
// the bit whatever the number of threads.
HistoryResult ComputeResponseHistory(const AnalysisState& s, const ModalProperties& mp,
                                     const Building& building, const GroundMotion& record,
                                     const HistoryDamping& damping, const HistorySeriesOptions& series = {},
                                     int threads = 1);

// ComputeResponseHistory of each of the request's records, in their order. With threads to spare,
// several records are taken at once, each with its share of the threads; an error is the first record's
// that fails, as one after the other.
std::vector<HistoryResult> ComputeResponseHistories(const AnalysisState& s, const ModalProperties& mp,
                                                    const Building& building, const HistoryRequest& request);

} // namespace modeshape
