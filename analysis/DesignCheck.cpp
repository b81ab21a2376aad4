#include "DesignCheck.h"

#include "DesignSteps.h"

#include "Building.h"
#include "Spectrum.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace modeshape {

namespace {

constexpr Real kNotGiven = std::numeric_limits<Real>::quiet_NaN();

} // namespace

std::vector<DesignStoreyData> DesignStoreys(const Building& building, Real gravity) {
    std::vector<DesignStoreyData> storeys;
    Ext elevation = 0.0L;
    for (int i = 1; i <= building.StoreyCount(); ++i) {
        const Storey& s = building.At(i);
        if (!s.Height)
            throw Error("The design check needs every storey's height; storey " + std::to_string(i) +
                        " has none");
        DesignStoreyData& d = storeys.emplace_back();
        d.Height = *s.Height;
        elevation += d.Height;
        d.Elevation = Store(elevation);
        d.Weight = s.Weight ? *s.Weight : Store(static_cast<Ext>(s.Mass) * gravity);
        d.GravityLoad = s.GravityLoad ? *s.GravityLoad : d.Weight;
    }
    return storeys;
}

DesignCheckResult CheckDesign(const Building& building, const AnalysisState& s, const ModalProperties& mp,
                              const DesignRequest& request) {
    if (mp.Modes.empty())
        throw Error(kNoResults);
    DesignCheckResult r;
    r.Case = FormatDesignCase(request.Case);
    r.Code = std::string(CodeOf(request.Case).Title);
    r.Gravity = request.Gravity ? *request.Gravity : StandardGravity(building.Units());
    const std::vector<DesignStoreyData> storeys = DesignStoreys(building, r.Gravity);
    r.Period = mp.Modes.front().Period;
    r.TotalWeight = design::SumFrom(storeys, 0, &DesignStoreyData::Weight);
    r.ModesForRequiredMass = mp.ModesForRequiredMass;
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        DesignStorey& d = r.Storeys.emplace_back();
        d.Storey = static_cast<int>(i + 1);
        d.Height = storeys[i].Height;
        d.Elevation = storeys[i].Elevation;
        d.Weight = storeys[i].Weight;
        d.GravityLoad = storeys[i].GravityLoad;
        d.ElfDrift = kNotGiven;
        d.MinimumShear = kNotGiven;
        d.MinimumShearFactor = kNotGiven;
    }
    std::visit([&](const auto& c) { design::Check(c, building, s, mp, request, storeys, r); }, request.Case);
    return r;
}

} // namespace modeshape
