#include "SpectrumDamping.h"

#include <type_traits>

namespace modeshape {

const ParameterDescription* DampingParameter(const CodeDescription& code, std::size_t* index) {
    const std::size_t n = TextParameterCount(code);
    for (std::size_t i = 0; i < n; ++i)
        if (const ParameterDescription& p = TextParameter(code, i); p.IsBuildingDamping()) {
            if (index)
                *index = i;
            return &p;
        }
    return nullptr;
}

std::optional<Real> BuildingDamping(const SpectrumChoice& choice) {
    return std::visit(
        [](const auto& p) -> std::optional<Real> {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, SpectrumTableFile>) {
                return std::nullopt;
            } else {
                std::size_t i = 0;
                const ParameterDescription* damping = DampingParameter(CodeOf(p), &i);
                if (!damping)
                    return std::nullopt;
                return TextValues(p)[i] / damping->PerDampingRatio;
            }
        },
        choice);
}

void SetBuildingDamping(SpectrumChoice& choice, Real ratio) {
    std::visit(
        [ratio](auto& p) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, SpectrumTableFile>) {
                std::size_t i = 0;
                if (const ParameterDescription* damping = DampingParameter(CodeOf(p), &i)) {
                    std::vector<Real> values = TextValues(p);
                    values[i] = ratio * damping->PerDampingRatio;
                    SetTextValues(p, values);
                }
            }
        },
        choice);
}

} // namespace modeshape
