// The building file: one JSON object holding a building (its name, unit system and storeys) and,
// optionally, the design case, versioned so that a file from a newer program is refused by name.
#pragma once

#include "analysis/Building.h"
#include "analysis/ModelTexts.h"
#include "files/JsonRead.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

inline constexpr std::string_view kBuildingFormat = "modeshape-building";
inline constexpr int kBuildingVersion = 1;

// The default extension of a building file, and its pattern for a file dialog.
inline constexpr std::string_view kBuildingFileExtension = ".json";
inline constexpr std::string_view kBuildingFilePattern = "*.json";

// Whether the path's name ends in kBuildingFileExtension, in any case.
bool HasBuildingFileExtension(std::string_view path);
// The path with kBuildingFileExtension appended where its name has no extension at all.
std::string WithBuildingFileExtension(const std::string& path);

// A building file's content with its numbers still texts, each as a grid cell would hold it: a number is
// the text it was written as with its '.' replaced by the decimal separator, a text is kept as it stands.
struct BuildingTexts {
    std::string name;
    UnitSystem units = UnitSystem::TonneKilonewtonMetre;
    ModelTexts cells; // the masses and stiffnesses
    // A text per storey where the file gives the column (a storey's null: not given), else empty.
    std::vector<std::optional<std::string>> height, weight, gravityLoad;
    std::optional<std::string> design; // the design case's text, for the design units to read
};

struct BuildingFile {
    Building building;
    std::optional<std::string> design;
    friend bool operator==(const BuildingFile&, const BuildingFile&) = default;
};

// Reads the file's text. Throws an Error "The building file cannot be read: " and what is wrong, naming the
// member and the storey. Members it does not know are refused, so that a misspelt one is not lost.
BuildingTexts ReadBuildingTexts(std::string_view json, char decimalSeparator);

// The building the texts give, every number read as the same text in a grid cell is (ReadBuilding); a
// column given at all holds a text (or nullopt) for every storey. Throws as ReadBuildingTexts does.
BuildingFile ReadBuildingFile(const BuildingTexts& texts, char decimalSeparator);
BuildingFile ReadBuildingFile(std::string_view json, char decimalSeparator);

// The members a building file shares with a JSON line besides the name, masses and stiffnesses ("units",
// "storey_height", "height", "weight", "gravity_load", "design"), read from `object` into `texts` for a
// building of `storeys` storeys. Throws an Error naming the member and the storey, without the file's
// "cannot be read" (a JSON line's message).
void ReadBuildingMembers(const JsonValue& object, std::size_t storeys, char decimalSeparator,
                         BuildingTexts& texts);
// The building with the heights, weights and gravity loads of `texts` (read as ReadBuildingFile reads them)
// and its unit system; throws as ReadBuildingMembers does.
Building WithBuildingMembers(const Building& building, const BuildingTexts& texts, char decimalSeparator);

// Loads and reads the file at `path` (up to kMaxFileBytes); the messages name it.
BuildingFile LoadBuildingFile(const std::string& path, char decimalSeparator);

// The canonical text: members in a fixed order, one a line, indented by two blanks; numbers in the shortest
// form that reads back the same; "storey_height" where every storey has the same height; columns without
// a value for any storey left out. Ends in a line break.
std::string BuildingFileText(const BuildingFile& file);

// Saves BuildingFileText(file) through SaveFileAtomically.
void SaveBuildingFile(const std::string& path, const BuildingFile& file);

} // namespace modeshape
