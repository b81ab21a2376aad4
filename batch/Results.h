// What a model's calculation gives in the batch tool's formats: the modal properties and, with a
// spectrum, the response-spectrum analysis, as JSON and as CSV tables.
#pragma once

#include "CommandLine.h"
#include "analysis/Analyze.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace modeshape {

// Reads --spectrum, --damping, --gravity, --scale and --combination (a table file is read here, once);
// std::nullopt without --spectrum. Throws an Error saying what is wrong: a command-line error.
std::optional<SpectrumRequest> ReadSpectrumRequest(const BatchOptions& options);

// The object --json writes (modal properties required).
nlohmann::ordered_json ResultJson(const AnalysisResult& results);

// One row per mode after a header line, the JSON's columns less the shapes; CR LF line ends.
std::string ModesCsv(const ModalProperties& modal);
// One row per storey (force, shear, displacement, drift) after a header line.
std::string StoreysCsv(const ResponseSpectrumResult& response);

} // namespace modeshape
