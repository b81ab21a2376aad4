// The models the batch tool reads, as buildings with the design case each may bring: model files, building
// files (a name ending in .json) and JSON lines.
#pragma once

#include "analysis/Building.h"

#include <optional>
#include <string>
#include <string_view>

namespace modeshape::batch {

struct BatchModel {
    Building building;
    std::optional<std::string> design; // the model's own design case, as written
};

// A model file, or a building file where the name ends in .json. Throws the file's error.
BatchModel LoadBatchModel(const std::string& path, char decimalSeparator);

// A JSON line: ReadJsonModel's name, masses and stiffnesses, with its messages, and the members a building
// file shares with it (units, heights, weights, gravity loads and the case). Members of others are passed
// over. Throws an Error saying what is wrong; `name` then holds the name if the line gave it.
BatchModel ReadJsonLineModel(std::string_view line, char decimalSeparator, std::optional<std::string>& name);

} // namespace modeshape::batch
