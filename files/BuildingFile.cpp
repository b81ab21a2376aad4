// Reading, checking and writing the building file.
#include "BuildingFile.h"

#include "AtomicSave.h"
#include "FilePaths.h"
#include "JsonRead.h"
#include "JsonWrite.h"
#include "ReadFile.h"
#include "analysis/AnalysisState.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"
#include "numeric/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace modeshape {

namespace {

using Kind = JsonValue::Kind;

// The members in the order the file writes them.
constexpr std::array<std::string_view, 11> kMembers = {
    "format",    "version", "name",   "units",        "storey_height", "mass",
    "stiffness", "height",  "weight", "gravity_load", "design",
};

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

std::string KindMessage(std::string_view where, const JsonValue& value, std::string_view expected) {
    return std::string(where) + " is " + std::string(KindText(value.kind)) + ", " + std::string(expected);
}

const std::string& TextMember(const JsonValue& value, std::string_view key) {
    if (value.kind != Kind::Text)
        throw Error(KindMessage(Quoted(key), value, "not a text"));
    return value.text;
}

// A cell's text from a number or a text, as ReadJsonModel takes it.
std::string CellText(const JsonValue& value, const std::string& where, char decimalSeparator,
                     std::string_view expected) {
    if (value.kind == Kind::Text)
        return value.text;
    if (value.kind != Kind::Number)
        throw Error(KindMessage(where, value, expected));
    std::string text = value.text;
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

std::string StoreyPlace(std::string_view key, std::size_t index) {
    return Quoted(key) + " of storey " + std::to_string(index + 1);
}

std::vector<std::optional<std::string>> Column(const JsonValue& value, std::string_view key,
                                               char decimalSeparator, bool optional) {
    if (value.kind != Kind::Array)
        throw Error(KindMessage(Quoted(key), value, "not an array"));
    std::vector<std::optional<std::string>> texts;
    for (const JsonValue& element : value.elements) {
        if (optional && element.kind == Kind::Null)
            texts.emplace_back();
        else
            texts.push_back(
                CellText(element, StoreyPlace(key, texts.size()), decimalSeparator,
                         optional ? "neither a number, a text nor null" : "neither a number nor a text"));
    }
    return texts;
}

std::vector<std::string> RequiredColumn(const JsonValue& object, std::string_view key,
                                        char decimalSeparator) {
    const JsonValue* value = object.Member(key);
    if (!value)
        throw Error("it has no " + Quoted(key));
    std::vector<std::string> texts;
    for (std::optional<std::string>& text : Column(*value, key, decimalSeparator, false))
        texts.push_back(std::move(*text));
    return texts;
}

void CheckFormat(const JsonValue& object) {
    const JsonValue* format = object.Member("format");
    if (!format)
        throw Error("it has no \"format\"; a building file holds \"format\": " + Quoted(kBuildingFormat));
    if (TextMember(*format, "format") != kBuildingFormat)
        throw Error("its \"format\" is " + Quoted(format->text) + ", not " + Quoted(kBuildingFormat));
    const JsonValue* version = object.Member("version");
    if (!version)
        throw Error("it has no \"version\"");
    if (version->kind != Kind::Number)
        throw Error(KindMessage("\"version\"", *version, "not a number"));
    const std::string& text = version->text;
    const bool whole = !text.empty() && text != "0" &&
                       std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole)
        throw Error("its \"version\" is " + text + "; a version is a whole number from 1");
    if (text != std::to_string(kBuildingVersion))
        throw Error("it is version " + text +
                    " of the building file, written by a newer program; this one reads version " +
                    std::to_string(kBuildingVersion));
}

void CheckMembers(const JsonValue& object) {
    for (const auto& [key, value] : object.members)
        if (std::find(kMembers.begin(), kMembers.end(), key) == kMembers.end()) {
            std::string known;
            for (std::string_view member : kMembers)
                known += (known.empty() ? "" : ", ") + std::string(member);
            throw Error("it has a member " + Quoted(key) +
                        " that a building file does not have; its members are " + known);
        }
}

void CheckLength(std::string_view key, std::size_t length, std::size_t storeys) {
    if (length != storeys)
        throw Error(Quoted(key) + " holds " + std::to_string(length) + (length == 1 ? " value" : " values") +
                    " and \"mass\" " + std::to_string(storeys) + "; each holds one value a storey");
}

void ReadUnits(const JsonValue& object, BuildingTexts& texts) {
    if (const JsonValue* units = object.Member("units")) {
        const std::string& name = TextMember(*units, "units");
        try {
            texts.units = ParseUnitSystem(name);
        } catch (const Error& e) {
            throw Error("its \"units\": " + std::string(e.what()));
        }
    }
}

void ReadStoreyMembers(const JsonValue& object, std::size_t storeys, char decimalSeparator,
                       BuildingTexts& texts) {
    const JsonValue* height = object.Member("height");
    if (const JsonValue* storeyHeight = object.Member("storey_height")) {
        if (height)
            throw Error("it gives both \"height\" and \"storey_height\"; give one of them");
        const std::string text =
            CellText(*storeyHeight, "\"storey_height\"", decimalSeparator, "neither a number nor a text");
        // Read here, so that an error names the member the file gives.
        try {
            (void)ParseReal(text, decimalSeparator);
        } catch (const Error& e) {
            throw Error("\"storey_height\": " + std::string(e.what()));
        }
        texts.height.assign(storeys, text);
    }
    for (const auto& [key, column] : {std::pair{"height", &texts.height},
                                      {"weight", &texts.weight},
                                      {"gravity_load", &texts.gravityLoad}})
        if (const JsonValue* value = object.Member(key)) {
            *column = Column(*value, key, decimalSeparator, true);
            CheckLength(key, column->size(), storeys);
        }
    if (const JsonValue* design = object.Member("design"))
        texts.design = TextMember(*design, "design");
}

BuildingTexts TextsOf(std::string_view json, char decimalSeparator) {
    const JsonValue root = ReadJson(json);
    if (root.kind != Kind::Object)
        throw Error("it holds " + std::string(KindText(root.kind)) + ", not an object");
    CheckFormat(root);
    CheckMembers(root);

    BuildingTexts texts;
    if (const JsonValue* name = root.Member("name"))
        texts.name = TextMember(*name, "name");
    ReadUnits(root, texts);
    texts.cells.mass = RequiredColumn(root, "mass", decimalSeparator);
    texts.cells.stiff = RequiredColumn(root, "stiffness", decimalSeparator);
    CheckLength("stiffness", texts.cells.stiff.size(), texts.cells.mass.size());
    ReadStoreyMembers(root, texts.cells.mass.size(), decimalSeparator, texts);
    return texts;
}

Real ReadCell(const std::string& text, std::string_view key, std::size_t index, char decimalSeparator) {
    try {
        return ParseReal(text, decimalSeparator);
    } catch (const Error& e) {
        throw Error(StoreyPlace(key, index) + ": " + e.what());
    }
}

std::optional<Real> ReadOptionalCell(const std::vector<std::optional<std::string>>& column,
                                     std::string_view key, std::size_t index, char decimalSeparator) {
    if (column.empty() || !column[index])
        return std::nullopt;
    return ReadCell(*column[index], key, index, decimalSeparator);
}

void CheckOptionalLengths(const BuildingTexts& texts, std::size_t storeys) {
    for (const auto& [key, column] : {std::pair{"height", &texts.height},
                                      {"weight", &texts.weight},
                                      {"gravity_load", &texts.gravityLoad}})
        if (!column->empty())
            CheckLength(key, column->size(), storeys);
}

// Storey i's height, weight and gravity load as the texts give them.
void ReadOptionalCells(const BuildingTexts& texts, std::size_t i, Storey& storey, char decimalSeparator) {
    storey.Height = ReadOptionalCell(texts.height, "height", i, decimalSeparator);
    storey.Weight = ReadOptionalCell(texts.weight, "weight", i, decimalSeparator);
    storey.GravityLoad = ReadOptionalCell(texts.gravityLoad, "gravity_load", i, decimalSeparator);
}

BuildingFile FileOf(const BuildingTexts& texts, char decimalSeparator) {
    std::vector<Storey> storeys(texts.cells.mass.size());
    CheckLength("stiffness", texts.cells.stiff.size(), storeys.size());
    CheckOptionalLengths(texts, storeys.size());
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        Storey& storey = storeys[i];
        storey.Mass = ReadCell(texts.cells.mass[i], "mass", i, decimalSeparator);
        storey.Stiffness = ReadCell(texts.cells.stiff[i], "stiffness", i, decimalSeparator);
        ReadOptionalCells(texts, i, storey, decimalSeparator);
    }
    return {Building(std::move(storeys), texts.name, texts.units), texts.design};
}

// A sentence of the program's, such as "The stiffness of storey 2 is negative", as the rest of a message.
std::string Clause(std::string text) {
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        (std::islower(static_cast<unsigned char>(text[1])) || text[1] == ' '))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Runs `read`, its errors told as the building file's.
template <class Read> auto Reading(const std::string& path, Read read) {
    try {
        return read();
    } catch (const Error& e) {
        throw Error("The building file" + (path.empty() ? std::string() : " \"" + FullPath(path) + "\"") +
                    " cannot be read: " + Clause(e.what()));
    }
}

// The shortest text that a grid cell reads back as the same value. JsonNumber's is the shortest for a
// correctly rounded reader; the calculation's own parser is not one and needs more digits for about one
// value in ten thousand. Where no text up to 17 digits reads back exactly, JsonNumber's is the nearest.
std::string CellNumber(double value) {
    const std::string shortest = JsonNumber(value);
    if (!std::isfinite(value) || ParseReal(shortest, '.') == value)
        return shortest;
    for (int digits = 1; digits <= 17; ++digits) {
        std::array<char, 32> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::general, digits)
                             .ptr;
        std::string text(buffer.data(), end);
        if (text.find_first_not_of("-0123456789") == std::string::npos)
            text += ".0";
        if (ParseReal(text, '.') == value)
            return text;
    }
    return shortest;
}

// A JSON text must be UTF-8; the name may come from elsewhere, such as a file name.
const std::string& Utf8(const std::string& text, std::string_view what) {
    try {
        (void)nlohmann::json(text).dump();
    } catch (const nlohmann::json::type_error&) {
        throw Error("The building's " + std::string(what) +
                    " is not UTF-8 text, and a building file holds only UTF-8");
    }
    return text;
}

nlohmann::ordered_json Numbers(const std::vector<Storey>& storeys, std::optional<Real> Storey::*member) {
    nlohmann::ordered_json column = nlohmann::ordered_json::array();
    for (const Storey& storey : storeys)
        column.push_back(storey.*member ? nlohmann::ordered_json(*(storey.*member)) : nullptr);
    return column;
}

} // namespace

void ReadBuildingMembers(const JsonValue& object, std::size_t storeys, char decimalSeparator,
                         BuildingTexts& texts) {
    ReadUnits(object, texts);
    ReadStoreyMembers(object, storeys, decimalSeparator, texts);
}

Building WithBuildingMembers(const Building& building, const BuildingTexts& texts, char decimalSeparator) {
    std::vector<Storey> storeys = building.Storeys();
    CheckOptionalLengths(texts, storeys.size());
    for (std::size_t i = 0; i < storeys.size(); ++i)
        ReadOptionalCells(texts, i, storeys[i], decimalSeparator);
    return Building(std::move(storeys), building.Name(), texts.units);
}

bool HasBuildingFileExtension(std::string_view path) {
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    return name.size() > kBuildingFileExtension.size() &&
           EqualsIgnoringCase(name.substr(name.size() - kBuildingFileExtension.size()),
                              kBuildingFileExtension);
}

std::string WithBuildingFileExtension(const std::string& path) {
    const std::filesystem::path name = std::filesystem::path(path).filename();
    if (name.empty() || name.has_extension())
        return path;
    return path + std::string(kBuildingFileExtension);
}

BuildingTexts ReadBuildingTexts(std::string_view json, char decimalSeparator) {
    return Reading({}, [&] { return TextsOf(json, decimalSeparator); });
}

BuildingFile ReadBuildingFile(const BuildingTexts& texts, char decimalSeparator) {
    return Reading({}, [&] { return FileOf(texts, decimalSeparator); });
}

BuildingFile ReadBuildingFile(std::string_view json, char decimalSeparator) {
    return Reading({}, [&] { return FileOf(TextsOf(json, decimalSeparator), decimalSeparator); });
}

BuildingFile LoadBuildingFile(const std::string& path, char decimalSeparator) {
    const std::string bytes =
        ReadFileBytes(path, kMaxFileBytes,
                      "a building file of at most " + std::to_string(MaxStoreys) + " storeys is far smaller");
    return Reading(path, [&] { return FileOf(TextsOf(bytes, decimalSeparator), decimalSeparator); });
}

std::string BuildingFileText(const BuildingFile& file) {
    const Building& building = file.building;
    const std::vector<Storey>& storeys = building.Storeys();
    nlohmann::ordered_json object;
    object["format"] = kBuildingFormat;
    object["version"] = kBuildingVersion;
    object["name"] = Utf8(building.Name(), "name");
    object["units"] = UnitSystemName(building.Units());
    const bool oneHeight = !storeys.empty() && storeys.front().Height &&
                           std::all_of(storeys.begin(), storeys.end(),
                                       [&](const Storey& s) { return s.Height == storeys.front().Height; });
    if (oneHeight)
        object["storey_height"] = *storeys.front().Height;
    object["mass"] = nlohmann::ordered_json::array();
    object["stiffness"] = nlohmann::ordered_json::array();
    for (const Storey& storey : storeys) {
        object["mass"].push_back(storey.Mass);
        object["stiffness"].push_back(storey.Stiffness);
    }
    for (const auto& [key, member] : {std::pair{"height", &Storey::Height},
                                      {"weight", &Storey::Weight},
                                      {"gravity_load", &Storey::GravityLoad}}) {
        const bool given = std::any_of(storeys.begin(), storeys.end(),
                                       [&](const Storey& s) { return (s.*member).has_value(); });
        if (given && !(oneHeight && member == &Storey::Height))
            object[key] = Numbers(storeys, member);
    }
    if (file.design)
        object["design"] = Utf8(*file.design, "design case");
    return DumpJson(object, 1, CellNumber) + "\n";
}

void SaveBuildingFile(const std::string& path, const BuildingFile& file) {
    SaveFileAtomically(path, BuildingFileText(file));
}

} // namespace modeshape
