// The steps the codes' design checks share: storey shears and overturning moments from forces, forces
// distributed over the height, and moments combined over the modes of a spectrum analysis.
#pragma once

#include "DesignCheck.h"

#include <vector>

namespace modeshape::design {

using Reals = std::vector<Real>; // storeys 1..n as 0..n-1

// The sum of the forces at and above each storey.
Reals ShearsOf(const Reals& forces);
// The overturning moment at the foot of each storey: the shears above it times their storeys' heights.
Reals MomentsOf(const Reals& shears, const std::vector<DesignStoreyData>& storeys);
// Storey forces proportional to weight * elevation^k, adding up to `baseShear`.
Reals DistributeByHeight(const std::vector<DesignStoreyData>& storeys, Real k, Real baseShear);
// The overturning moments of each mode, combined as the analysis combined its other responses.
Reals CombinedMoments(const ResponseSpectrumResult& rsa, const std::vector<DesignStoreyData>& storeys);
// The sum of a field over the storeys from `from` (0 = storey 1) up.
Real SumFrom(const std::vector<DesignStoreyData>& storeys, std::size_t from, Real DesignStoreyData::*field);
// A number as the notes and the verdict write it: to six significant digits.
std::string Number(Real value);

// Stores storey i's (0 = storey 1) lateral-force figures.
void SetElf(DesignStorey& d, std::size_t i, const Reals& force, const Reals& shear, const Reals& moment);
// Stores the design drift, its ratio to the height and its verdict against `allowed` (NaN: reported
// only), and adds "CLAUSE: storey i drift ratio R exceeds LIMIT" to the failed checks where it fails.
void JudgeDrift(DesignCheckResult& r, DesignStorey& d, Real drift, Real allowed, const std::string& clause,
                const std::string& limitText);

// The checks by code; each fills the code's part of `r`, which holds the storeys' data already.
void Check(const Asce7Design& c, const Building& building, const AnalysisState& s, const ModalProperties& mp,
           const DesignRequest& request, const std::vector<DesignStoreyData>& storeys, DesignCheckResult& r);
void Check(const Ec8Design& c, const Building& building, const AnalysisState& s, const ModalProperties& mp,
           const DesignRequest& request, const std::vector<DesignStoreyData>& storeys, DesignCheckResult& r);
void Check(const Gb50011Design& c, const Building& building, const AnalysisState& s,
           const ModalProperties& mp, const DesignRequest& request,
           const std::vector<DesignStoreyData>& storeys, DesignCheckResult& r);

} // namespace modeshape::design
