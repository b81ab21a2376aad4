// The design check of a building against a design case: the code's lateral-force method, the spectrum
// analysis scaled to it, the drifts against the code's limits and the stability coefficients, per storey
// and overall, with a verdict that names the clause of every failed check. A failed check is a result.
#pragma once

#include "DesignCase.h"
#include "ModalProperties.h"
#include "ResponseSpectrum.h"

#include <optional>
#include <string>
#include <vector>

namespace modeshape {

class Building;

struct DesignRequest {
    DesignCase Case;
    ModalCombination Combination = ModalCombination::Cqc;
    Real Damping = 0.05;                        // modal damping ratio of the CQC correlation
    std::optional<Real> Gravity = std::nullopt; // g; StandardGravity of the building's units when not given
};

// A storey's geometry and loads: heights given, weights and gravity loads by default m g and the weight.
struct DesignStoreyData {
    Real Height = 0.0;
    Real Elevation = 0.0; // of the floor above the storey
    Real Weight = 0.0;
    Real GravityLoad = 0.0;
};
// Storeys 1..n as element 0..n-1. Throws an Error naming the first storey without a height.
std::vector<DesignStoreyData> DesignStoreys(const Building& building, Real gravity);

// NaN marks a value the code does not give.
struct DesignStorey {
    int Storey = 0;
    Real Height = 0.0, Elevation = 0.0, Weight = 0.0, GravityLoad = 0.0;
    // The lateral-force method's storey force, storey shear and overturning moment at the storey's foot.
    Real ElfForce = 0.0, ElfShear = 0.0, ElfMoment = 0.0;
    // The spectrum analysis's, each combined over the modes on its own, after scaling.
    Real RsaForce = 0.0, RsaShear = 0.0, RsaMoment = 0.0;
    // The drift of the lateral-force method where the code reports it beside the judged one.
    Real ElfDrift = 0.0;
    Real Drift = 0.0;      // design storey drift, judged
    Real DriftRatio = 0.0; // Drift / Height
    Real DriftLimit = 0.0; // allowed ratio; NaN where the drift is reported, not judged
    bool DriftOk = true;
    Real Stability = 0.0;       // theta
    Real StabilityLimit = 0.0;  // theta_max
    Real StabilityFactor = 1.0; // 1 / (1 - theta) where the code asks for it, else 1
    bool StabilityOk = true;
    // GB 50011-2010 5.2.5: the least shear lambda sum G and the factor that raised the spectrum
    // analysis's shear to it (1 where it was met); NaN for other codes.
    Real MinimumShear = 0.0;
    Real MinimumShearFactor = 1.0;
};

struct DesignCheckResult {
    std::string Case; // canonical text
    std::string Code; // "ASCE 7-16"
    Real Gravity = 0.0;
    Real Period = 0.0;     // T_1
    Real PeriodUsed = 0.0; // the lateral-force method's T
    Real TotalWeight = 0.0;
    Real ElfCoefficient = 0.0; // the code's: C_s = V / W, alpha_1 (V = 0.85 alpha_1 W)
    Real ElfBaseShear = 0.0;
    std::string ElfGoverning; // the equation or rule that set the coefficient: "ASCE 7-16, 12.8-3"
    Real RsaBaseShearUnscaled = 0.0;
    Real ScaleFactor = 1.0;      // on forces, shears and moments; the largest storey's where it varies
    Real DriftScaleFactor = 1.0; // on drifts
    Real RsaBaseShear = 0.0;     // scaled
    int ModesForRequiredMass = 0;
    std::vector<DesignStorey> Storeys; // storey 1 first
    std::vector<std::string> Notes;    // what the code asks to be reported, with its clause
    std::vector<std::string> Failed;   // every failed check with its clause
    bool Ok() const { return Failed.empty(); }
};

// mp must be ComputeModalProperties(s) of the results s holds for `building`. Throws an Error for a
// building without storey heights, and the response-spectrum analysis's errors.
DesignCheckResult CheckDesign(const Building& building, const AnalysisState& s, const ModalProperties& mp,
                              const DesignRequest& request);

} // namespace modeshape
