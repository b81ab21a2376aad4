#include "Tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace modeshape {

namespace {
TableValue At(const StoreyReals& values, const StoreyRow& row) {
    return values[static_cast<std::size_t>(row.storey)];
}
} // namespace

const TableDescription<ModeProperties>& ModalPropertiesColumns() {
    using M = const ModeProperties&;
    static const TableDescription<ModeProperties> description{{
        {{"mode", "Mode", "", Quantity::Count, 0}, [](M m) -> TableValue { return m.Mode; }},
        {{"period", "Period T", "s", Quantity::Time, kTimeDecimals},
         [](M m) -> TableValue { return m.Period; }},
        {{"frequency", "Frequency f", "Hz", Quantity::Frequency, kTimeDecimals},
         [](M m) -> TableValue { return m.Frequency; }},
        {{"circular_frequency", "ω", "rad/s", Quantity::CircularFrequency, kTimeDecimals},
         [](M m) -> TableValue { return m.CircularFrequency; }},
        {{"participation_factor", "Γ", "", Quantity::None, kTimeDecimals},
         [](M m) -> TableValue { return m.Participation; }},
        {{"effective_mass", "Effective mass", "", Quantity::Mass, kMassDecimals},
         [](M m) -> TableValue { return m.EffectiveMass; }},
        {{"mass_ratio", "Ratio", "%", Quantity::Ratio, kPercentDecimals, true},
         [](M m) -> TableValue { return m.MassRatio; }},
        {{"cumulative_mass_ratio", "Cumulative", "%", Quantity::Ratio, kPercentDecimals, true},
         [](M m) -> TableValue { return m.CumulativeRatio; }},
    }};
    return description;
}

const TableDescription<StoreyRow>& StoreyResponseColumns() {
    using S = const StoreyRow&;
    static const TableDescription<StoreyRow> description{{
        {{"storey", "Storey", "", Quantity::Count, 0}, [](S s) -> TableValue { return s.storey; }},
        {{"force", "Force", "", Quantity::Force, kForceDecimals},
         [](S s) -> TableValue { return At(s.result->Force, s); }},
        {{"shear", "Shear", "", Quantity::Force, kForceDecimals},
         [](S s) -> TableValue { return At(s.result->Shear, s); }},
        {{"displacement", "Displacement", "", Quantity::Length, kDisplacementDecimals},
         [](S s) -> TableValue { return At(s.result->Displacement, s); }},
        {{"drift", "Drift", "", Quantity::Length, kDisplacementDecimals},
         [](S s) -> TableValue { return At(s.result->Drift, s); }},
    }};
    return description;
}

const TableDescription<ModeResponse>& SpectrumModeColumns() {
    using M = const ModeResponse&;
    static const TableDescription<ModeResponse> description{{
        {{"mode", "Mode", "", Quantity::Count, 0}, [](M m) -> TableValue { return m.Mode; }},
        {{"period", "Period T", "s", Quantity::Time, kTimeDecimals},
         [](M m) -> TableValue { return m.Period; }},
        {{"spectral_value", "S(T)", "g", Quantity::GravityRatio, kSpectrumDecimals},
         [](M m) -> TableValue { return m.SpectralValue; }},
        {{"acceleration", "Sa", "", Quantity::Acceleration, kSpectrumDecimals},
         [](M m) -> TableValue { return m.Acceleration; }},
        {{"base_shear", "Base shear", "", Quantity::Force, kForceDecimals},
         [](M m) -> TableValue { return m.BaseShear; }},
    }};
    return description;
}

const TableDescription<DesignStorey>& DesignStoreyColumns() {
    using D = const DesignStorey&;
    static const TableDescription<DesignStorey> description{{
        {{"storey", "Storey", "", Quantity::Count, 0}, [](D d) -> TableValue { return d.Storey; }},
        {{"height", "Height h", "", Quantity::Length, kMassDecimals},
         [](D d) -> TableValue { return d.Height; }},
        {{"elevation", "Elevation H", "", Quantity::Length, kMassDecimals},
         [](D d) -> TableValue { return d.Elevation; }},
        {{"weight", "Weight W", "", Quantity::Force, kForceDecimals},
         [](D d) -> TableValue { return d.Weight; }},
        {{"gravity_load", "Gravity load P", "", Quantity::Force, kForceDecimals},
         [](D d) -> TableValue { return d.GravityLoad; }},
        {{"elf_force", "ELF force", "", Quantity::Force, kForceDecimals},
         [](D d) -> TableValue { return d.ElfForce; }},
        {{"elf_shear", "ELF shear", "", Quantity::Force, kForceDecimals},
         [](D d) -> TableValue { return d.ElfShear; }},
        {{"elf_moment", "ELF moment", "", Quantity::Moment, kForceDecimals},
         [](D d) -> TableValue { return d.ElfMoment; }},
        {{"rsa_force", "RSA force", "", Quantity::Force, kForceDecimals},
         [](D d) -> TableValue { return d.RsaForce; }},
        {{"rsa_shear", "RSA shear", "", Quantity::Force, kForceDecimals},
         [](D d) -> TableValue { return d.RsaShear; }},
        {{"rsa_moment", "RSA moment", "", Quantity::Moment, kForceDecimals},
         [](D d) -> TableValue { return d.RsaMoment; }},
        {{"elf_drift", "ELF drift", "", Quantity::Length, kDisplacementDecimals},
         [](D d) -> TableValue { return d.ElfDrift; }},
        {{"drift", "Drift Δ", "", Quantity::Length, kDisplacementDecimals},
         [](D d) -> TableValue { return d.Drift; }},
        {{"drift_ratio", "Drift ratio", "", Quantity::Ratio, kDisplacementDecimals},
         [](D d) -> TableValue { return d.DriftRatio; }},
        {{"drift_limit", "Allowed ratio", "", Quantity::Ratio, kDisplacementDecimals},
         [](D d) -> TableValue { return d.DriftLimit; }},
        {{"drift_ok", "Drift OK", "", Quantity::None, 0},
         [](D d) -> TableValue { return d.DriftOk ? 1 : 0; }},
        {{"stability_coefficient", "θ", "", Quantity::None, kSpectrumDecimals},
         [](D d) -> TableValue { return d.Stability; }},
        {{"stability_limit", "θ limit", "", Quantity::None, kSpectrumDecimals},
         [](D d) -> TableValue { return d.StabilityLimit; }},
        {{"stability_factor", "1/(1-θ)", "", Quantity::None, kSpectrumDecimals},
         [](D d) -> TableValue { return d.StabilityFactor; }},
        {{"stability_ok", "θ OK", "", Quantity::None, 0},
         [](D d) -> TableValue { return d.StabilityOk ? 1 : 0; }},
        {{"minimum_shear", "λ ΣG", "", Quantity::Force, kForceDecimals},
         [](D d) -> TableValue { return d.MinimumShear; }},
        {{"minimum_shear_factor", "λ factor", "", Quantity::None, kSpectrumDecimals},
         [](D d) -> TableValue { return d.MinimumShearFactor; }},
    }};
    return description;
}

Table ModalPropertiesTable(const ModalProperties& mp) {
    return Tabulate(ModalPropertiesColumns(), std::span<const ModeProperties>(mp.Modes));
}

Table StoreyResponseTable(const ResponseSpectrumResult& result) {
    std::vector<StoreyRow> storeys;
    for (int i = 1; i <= result.Storeys; ++i)
        storeys.push_back({&result, i});
    return Tabulate(StoreyResponseColumns(), std::span<const StoreyRow>(storeys));
}

Table SpectrumModeTable(const ResponseSpectrumResult& result) {
    return Tabulate(SpectrumModeColumns(), std::span<const ModeResponse>(result.Modes));
}

namespace {
// The columns that need the storeys' heights.
constexpr std::array<std::string_view, 6> kHeightColumns{
    "drift_ratio", "drift_ratio_time", "base_moment", "base_moment_time", "moment", "moment_time"};

void DropHeightColumns(Table& table) {
    for (std::size_t c = table.columns.size(); c-- > 0;)
        if (std::ranges::find(kHeightColumns, table.columns[c].key) != kHeightColumns.end()) {
            table.columns.erase(table.columns.begin() + static_cast<std::ptrdiff_t>(c));
            for (std::vector<TableValue>& row : table.rows)
                row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
        }
}

const HistoryResult& Of(const HistoryRecordRow& row) { return row.result[row.record - 1]; }

TableValue EnvelopeAt(const HistoryStoreyRow& row, HistoryQuantity quantity) {
    return row.result->Envelope(quantity).Value[static_cast<std::size_t>(row.storey)];
}
TableValue EnvelopeTimeAt(const HistoryStoreyRow& row, HistoryQuantity quantity) {
    return row.result->Envelope(quantity).Time[static_cast<std::size_t>(row.storey)];
}
} // namespace

const TableDescription<HistoryRecordRow>& HistoryPeakColumns() {
    using R = const HistoryRecordRow&;
    using Q = Quantity;
    static const TableDescription<HistoryRecordRow> description{{
        {{"record", "Record", "", Q::Count, 0}, [](R r) -> TableValue { return r.record; }},
        {{"steps", "Samples", "", Q::Count, 0}, [](R r) -> TableValue { return Of(r).Steps; }},
        {{"dt", "Time step", "s", Q::Time, kTimeDecimals}, [](R r) -> TableValue { return Of(r).Step; }},
#define MODESHAPE_PEAK(key, title, quantity, decimals, member)                                               \
    {{key, title, "", quantity, decimals}, [](R r) -> TableValue { return std::abs(Of(r).member.Value); }},  \
    {                                                                                                        \
        {key "_time", title " at", "s", Q::Time, kTimeDecimals},                                             \
            [](R r) -> TableValue { return Of(r).member.Time; }                                              \
    }
        MODESHAPE_PEAK("ground_acceleration", "Peak ground acceleration", Q::Acceleration, kSpectrumDecimals,
                       GroundAcceleration),
        MODESHAPE_PEAK("base_shear", "Base shear", Q::Force, kForceDecimals, BaseShear),
        MODESHAPE_PEAK("roof_displacement", "Roof displacement", Q::Length, kDisplacementDecimals,
                       RoofDisplacement),
        MODESHAPE_PEAK("roof_acceleration", "Roof acceleration", Q::Acceleration, kSpectrumDecimals,
                       RoofAcceleration),
        MODESHAPE_PEAK("drift", "Largest drift", Q::Length, kDisplacementDecimals, Drift),
        MODESHAPE_PEAK("drift_ratio", "Largest drift ratio", Q::Ratio, kDisplacementDecimals, DriftRatio),
        MODESHAPE_PEAK("base_moment", "Overturning moment", Q::Moment, kForceDecimals, BaseMoment),
#undef MODESHAPE_PEAK
    }};
    return description;
}

const TableDescription<HistoryStoreyRow>& HistoryEnvelopeColumns() {
    using S = const HistoryStoreyRow&;
    using Q = Quantity;
    using H = HistoryQuantity;
    static const TableDescription<HistoryStoreyRow> description{{
        {{"storey", "Storey", "", Q::Count, 0}, [](S s) -> TableValue { return s.storey; }},
#define MODESHAPE_ENVELOPE(key, title, quantity, decimals, which)                                            \
    {{key, title, "", quantity, decimals}, [](S s) -> TableValue { return EnvelopeAt(s, which); }}, {        \
        {key "_time", title " at", "s", Q::Time, kTimeDecimals},                                             \
            [](S s) -> TableValue { return EnvelopeTimeAt(s, which); }                                       \
    }
        MODESHAPE_ENVELOPE("displacement", "Displacement", Q::Length, kDisplacementDecimals, H::Displacement),
        MODESHAPE_ENVELOPE("drift", "Drift", Q::Length, kDisplacementDecimals, H::Drift),
        MODESHAPE_ENVELOPE("drift_ratio", "Drift ratio", Q::Ratio, kDisplacementDecimals, H::DriftRatio),
        MODESHAPE_ENVELOPE("shear", "Shear", Q::Force, kForceDecimals, H::Shear),
        MODESHAPE_ENVELOPE("moment", "Overturning moment", Q::Moment, kForceDecimals, H::Moment),
        MODESHAPE_ENVELOPE("acceleration", "Acceleration", Q::Acceleration, kSpectrumDecimals,
                           H::Acceleration),
#undef MODESHAPE_ENVELOPE
    }};
    return description;
}

Table HistoryPeakTable(std::span<const HistoryResult> results) {
    std::vector<HistoryRecordRow> rows;
    bool heights = !results.empty();
    for (std::size_t r = 0; r < results.size(); ++r) {
        rows.push_back({results.data(), static_cast<int>(r + 1)});
        heights = heights && results[r].HasHeights;
    }
    Table table = Tabulate(HistoryPeakColumns(), std::span<const HistoryRecordRow>(rows));
    if (!heights)
        DropHeightColumns(table);
    return table;
}

Table HistoryEnvelopeTable(const HistoryResult& result) {
    std::vector<HistoryStoreyRow> storeys;
    for (int i = 1; i <= result.Storeys; ++i)
        storeys.push_back({&result, i});
    Table table = Tabulate(HistoryEnvelopeColumns(), std::span<const HistoryStoreyRow>(storeys));
    if (!result.HasHeights)
        DropHeightColumns(table);
    return table;
}

} // namespace modeshape

namespace modeshape {

Table DesignStoreyTable(const DesignCheckResult& result) {
    return Tabulate(DesignStoreyColumns(), std::span<const DesignStorey>(result.Storeys));
}

} // namespace modeshape
