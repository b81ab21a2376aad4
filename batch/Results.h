// What a model's calculation gives in the batch tool's formats: the modal properties and, with a
// spectrum, the response-spectrum analysis, as JSON and as CSV tables.
#pragma once

#include "CommandLine.h"
#include "analysis/ResponseSpectrum.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace modeshape {

// The response-spectrum analysis the command line asks for.
struct SpectrumRequest {
    Spectrum spectrum;
    ResponseSpectrumOptions options;
};

// Reads --spectrum, --damping, --gravity, --scale and --combination (a table file is read here, once);
// std::nullopt without --spectrum. Throws an Error saying what is wrong: a command-line error.
std::optional<SpectrumRequest> ReadSpectrumRequest(const BatchOptions& options);

struct ModelResults {
    AnalysisState state;
    int rotations = 0;
    std::optional<ModalProperties> modal;           // for JSON and CSV
    std::optional<ResponseSpectrumResult> response; // with a spectrum
};

// Adds the modal properties, and the response when `spectrum` is given, to a complete calculation.
void AddModalResults(ModelResults& results, const SpectrumRequest* spectrum);

// The object --json writes (modal properties required).
nlohmann::ordered_json ResultJson(const ModelResults& results);

// One row per mode after a header line, the JSON's columns less the shapes; CR LF line ends.
std::string ModesCsv(const ModalProperties& modal);
// One row per storey (force, shear, displacement, drift) after a header line.
std::string StoreysCsv(const ResponseSpectrumResult& response);

} // namespace modeshape
