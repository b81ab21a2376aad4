// A response-spectrum request from what a user gives: the spectrum's text form and the settings beside it.
// The batch tool's options and the Python module's arguments both come here, so that they agree.
#pragma once

#include "Analyze.h"
#include "Spectrum.h"

#include <optional>
#include <string>
#include <string_view>

namespace modeshape {

// A damping ratio as given, with its text for the messages.
struct DampingSetting {
    Real value = 0.0;
    std::string text;
};

// How the messages name the spectrum and the damping: "--spectrum" and "--damping" on the command line.
struct SettingNames {
    std::string_view spectrum;
    std::string_view damping;
};

// The request for `choice`, read from `text`, with `options`' gravity, scale and combination. One damping
// ratio serves the spectrum and the CQC correlation: `damping`, when given, becomes the spectrum's own
// (an error when the text names a different one), else the spectrum's own is used, else options.Damping.
// A table's text is fetched with loadTable. Throws an Error saying what is wrong.
SpectrumRequest MakeSpectrumRequest(SpectrumChoice choice, std::string_view text,
                                    ResponseSpectrumOptions options,
                                    const std::optional<DampingSetting>& damping, const SettingNames& names,
                                    const TableLoader& loadTable);

} // namespace modeshape
