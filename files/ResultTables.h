// The per-mode table of the modal properties and the storey table of a response-spectrum analysis as CSV:
// comma-separated, a header line of column names, CR LF line ends, every number in the shortest text
// that reads back to the same double ('.' as the decimal separator, whatever the locale). The column
// names are those of the batch tool's JSON; ratios are fractions, not percent.
#pragma once

#include "analysis/ModalProperties.h"
#include "analysis/ResponseSpectrum.h"

#include <string>

namespace modeshape {

// mode,period,frequency,circular_frequency,participation_factor,effective_mass,mass_ratio,
// cumulative_mass_ratio; one line per mode, longest period first.
std::string ModalPropertiesCsv(const ModalProperties& mp);

// storey,force,shear,displacement,drift; one line per storey, storey 1 (the bottom) first.
std::string StoreyResponseCsv(const ResponseSpectrumResult& result);

} // namespace modeshape
