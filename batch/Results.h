// What a model's calculation gives in the batch tool's formats: the modal properties and, with a
// spectrum, the response-spectrum analysis, as JSON (the CSV tables are files/ResultTables.h's).
#pragma once

#include "CommandLine.h"
#include "analysis/Analyze.h"
#include "analysis/Table.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace modeshape {

// Reads --spectrum, --damping, --gravity, --scale and --combination (a table file is read here, once);
// std::nullopt without --spectrum. Throws an Error saying what is wrong: a command-line error.
std::optional<SpectrumRequest> ReadSpectrumRequest(const BatchOptions& options);

// A number of the command line: '.' whatever the locale, correctly rounded, like the spectrum's own
// parameters. Throws an Error naming the option `name` for another text.
Real OptionNumber(const std::string& name, const std::string& text);

// The message of an error as the batch tool writes it, naming the storey and column of the value it is
// about: "storey 3, stiffness: ...".
std::string ErrorMessage(const std::exception& e);

// The object --json writes (modal properties required).
nlohmann::ordered_json ResultJson(const AnalysisResult& results);
// The same from its parts; `response` may be null.
nlohmann::ordered_json ResultJson(int rotations, const ModalProperties& modal,
                                  const ResponseSpectrumResult* response);

// A table as JSON: an array with an object per row, its members the columns' keys in order; counts are
// integers, everything else doubles.
nlohmann::ordered_json TableJson(const Table& table);
// The values of the column `key` of every row, as an array.
nlohmann::ordered_json ColumnJson(const Table& table, std::string_view key);

} // namespace modeshape
