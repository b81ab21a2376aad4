// ASCE 7-16, Minimum Design Loads for Buildings: the design response spectrum Sa(T) of 11.4.6 and its
// parameters.
//
// The code's equivalent lateral force procedure (12.8) and its allowable storey drifts (12.12.1) belong
// here too, beside the spectrum they use, as functions of Asce7Parameters and the modal properties.
#pragma once

#include "SpectrumParameters.h"

#include <span>
#include <vector>

namespace modeshape {

struct Asce7Parameters {
    Real Sds = 0.0; // g
    Real Sd1 = 0.0; // g at 1 s
    Real Tl = 0.0;  // s, long-period transition; not below TS = Sd1 / Sds
};

// sds, sd1 and tl, all in the text form.
extern const CodeDescription kAsce7;

const CodeDescription& CodeOf(const Asce7Parameters&);
std::vector<Real> TextValues(const Asce7Parameters& p); // sds, sd1, tl
void SetTextValues(Asce7Parameters& p, std::span<const Real> values);
void CheckParameters(const Asce7Parameters& p);
Ext SpectralValue(const Asce7Parameters& p, Ext period);

} // namespace modeshape
