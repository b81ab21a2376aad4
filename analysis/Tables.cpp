#include "Tables.h"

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

} // namespace modeshape
