#include "Results.h"
#include "numeric/Text.h"

#include "Design.h"
#include "History.h"
#include "Json.h"
#include "analysis/DesignMembers.h"
#include "analysis/SpectrumSettings.h"
#include "analysis/Tables.h"
#include "files/SpectrumTableFile.h"
#include "numeric/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

namespace modeshape {

using ordered_json = nlohmann::ordered_json;

Real OptionNumber(const std::string& name, const std::string& text) {
    const std::optional<Real> value = ParseFullStopReal(text);
    if (!value)
        throw Error(name + " needs a number written with '.', not '" + text + "'");
    return *value;
}

std::optional<SpectrumRequest> ReadSpectrumRequest(const BatchOptions& options) {
    if (!options.spectrum)
        return std::nullopt;
    ResponseSpectrumOptions settings;
    SpectrumChoice choice = ParseSpectrumChoice(*options.spectrum);
    if (options.gravity)
        settings.Gravity = OptionNumber("--gravity", *options.gravity);
    if (options.scale)
        settings.Scale = OptionNumber("--scale", *options.scale);
    if (options.combination)
        settings.Combination = ParseCombination(*options.combination);
    std::optional<DampingSetting> damping;
    if (options.damping)
        damping = DampingSetting{OptionNumber("--damping", *options.damping), *options.damping};
    return MakeSpectrumRequest(std::move(choice), *options.spectrum, settings, damping,
                               {"--spectrum", "--damping"}, ReadSpectrumTableFile);
}

std::string ErrorMessage(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e); error != nullptr && error->Cell()) {
        const CellLocation cell = *error->Cell();
        return "storey " + std::to_string(cell.row) + ", " + std::string(ColumnName(cell.column)) + ": " +
               e.what();
    }
    return e.what();
}

ordered_json TableJson(const Table& table) {
    ordered_json rows = ordered_json::array();
    for (const std::vector<TableValue>& values : table.rows) {
        ordered_json& row = rows.emplace_back(ordered_json::object());
        for (std::size_t c = 0; c < values.size(); ++c)
            std::visit([&](auto value) { row[std::string(table.columns[c].key)] = value; }, values[c]);
    }
    return rows;
}

ordered_json ColumnJson(const Table& table, std::string_view key) {
    const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                     [&](const Column& c) { return c.key == key; });
    if (column == table.columns.end())
        throw Error("the table has no column \"" + std::string(key) + "\"");
    const auto c = static_cast<std::size_t>(column - table.columns.begin());
    ordered_json values = ordered_json::array();
    for (const std::vector<TableValue>& row : table.rows)
        std::visit([&](auto value) { values.push_back(value); }, row[c]);
    return values;
}

ordered_json ResultJson(const AnalysisResult& results) {
    ordered_json json = ResultJson(results.Rotations(), *results.Modal(),
                                   results.Response() ? &*results.Response() : nullptr);
    // Only where not the default, so that the results of every earlier model stay as they were; first,
    // with the rest after it (a copy of the tree only for such models, not on every model's way).
    if (const UnitSystem units = results.Model().Units(); units != UnitSystem::TonneKilonewtonMetre) {
        ordered_json withUnits;
        withUnits["units"] = UnitSystemName(units);
        withUnits.update(json);
        json = std::move(withUnits);
    }
    if (results.Design())
        json["design"] = batch::DataJson(DesignMembers(*results.Design()));
    if (!results.History().empty())
        json["history"] = batch::HistoryJson(results);
    return json;
}

ordered_json ResultJson(int rotations, const ModalProperties& modal, const ResponseSpectrumResult* response) {
    ordered_json json;
    json["storeys"] = modal.Storeys;
    json["rotations"] = rotations;
    json["total_mass"] = modal.TotalMass;
    json["modes_for_90_percent"] = modal.ModesForRequiredMass;
    // Each mode's columns, then its shape.
    ordered_json& modes = json["modes"] = TableJson(ModalPropertiesTable(modal));
    for (std::size_t p = 0; p < modal.Modes.size(); ++p) {
        auto& shape = modes[p]["shape"] = ordered_json::array();
        for (int i = 1; i <= modal.Storeys; ++i)
            shape.push_back(modal.Modes[p].Shape[static_cast<std::size_t>(i)]);
    }
    if (response) {
        const ResponseSpectrumResult& r = *response;
        ordered_json& rs = json["response_spectrum"];
        rs["spectrum"] = r.SpectrumDescription;
        rs["damping"] = r.Options.Damping;
        rs["gravity"] = r.Options.Gravity;
        rs["scale"] = r.Options.Scale;
        rs["combination"] = Lower(CombinationName(r.Options.Combination));
        rs["base_shear"] = r.BaseShear;
        rs["modal_base_shear"] = ColumnJson(SpectrumModeTable(r), "base_shear");
        rs["storeys"] = TableJson(StoreyResponseTable(r));
    }
    return json;
}

} // namespace modeshape
