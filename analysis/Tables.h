// The program's result tables, each described once: the modal properties per mode; of a
// response-spectrum analysis the combined response per storey and the spectrum's values per mode; of a
// response history the peaks per record and the envelopes per storey; and the design check per storey.
// Every output (files, window, clipboard, report) renders these descriptions.
#pragma once

#include "DesignCheck.h"
#include "ModalProperties.h"
#include "ResponseHistory.h"
#include "ResponseSpectrum.h"
#include "Table.h"

namespace modeshape {

// The window's decimals: periods as the result file writes them, masses as the model gives them,
// percentages to a hundredth, forces to a hundredth, displacements to a millionth (of a metre for metres).
inline constexpr int kTimeDecimals = 7;
inline constexpr int kMassDecimals = 3;
inline constexpr int kPercentDecimals = 2;
inline constexpr int kForceDecimals = 2;
inline constexpr int kDisplacementDecimals = 6;
inline constexpr int kSpectrumDecimals = 4;

// Storey `storey` (1 = the bottom) of a response.
struct StoreyRow {
    const ResponseSpectrumResult* result = nullptr;
    int storey = 0;
};

// mode, period, frequency, circular_frequency, participation_factor, effective_mass, mass_ratio,
// cumulative_mass_ratio.
const TableDescription<ModeProperties>& ModalPropertiesColumns();
// storey, force, shear, displacement, drift.
const TableDescription<StoreyRow>& StoreyResponseColumns();
// mode, period, spectral_value (S(T), a fraction of g), acceleration (Sa), base_shear.
const TableDescription<ModeResponse>& SpectrumModeColumns();

// storey, height, elevation, weight, gravity_load, elf_force, elf_shear, elf_moment, rsa_force, rsa_shear,
// rsa_moment, elf_drift, drift, drift_ratio, drift_limit, drift_ok, stability_coefficient,
// stability_limit, stability_factor, stability_ok, minimum_shear, minimum_shear_factor; a verdict is 1 for
// passing, 0 for failing.
const TableDescription<DesignStorey>& DesignStoreyColumns();

// One row per mode, longest period first.
Table ModalPropertiesTable(const ModalProperties& mp);
// One row per storey, storey 1 first.
Table StoreyResponseTable(const ResponseSpectrumResult& result);
// One row per mode, longest period first.
Table SpectrumModeTable(const ResponseSpectrumResult& result);
// One row per storey, storey 1 first.
Table DesignStoreyTable(const DesignCheckResult& result);

// Record `record` (1 = the first) of a response history, and storey `storey` of one.
struct HistoryRecordRow {
    const HistoryResult* result = nullptr;
    int record = 0;
};
struct HistoryStoreyRow {
    const HistoryResult* result = nullptr;
    int storey = 0;
};

// record, steps, dt, then each peak magnitude and its time: ground_acceleration, base_shear,
// roof_displacement, roof_acceleration, drift, drift_ratio, base_moment (each followed by NAME_time).
const TableDescription<HistoryRecordRow>& HistoryPeakColumns();
// storey, then each envelope and its time: displacement, drift, drift_ratio, shear, moment, acceleration
// (each followed by NAME_time).
const TableDescription<HistoryStoreyRow>& HistoryEnvelopeColumns();

// One row per record, in the request's order; drift_ratio and base_moment (and their times) only when
// every record's building has heights.
Table HistoryPeakTable(std::span<const HistoryResult> results);
// One row per storey, storey 1 first; drift_ratio and moment (and their times) only with heights.
Table HistoryEnvelopeTable(const HistoryResult& result);

} // namespace modeshape
