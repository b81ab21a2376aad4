// Buildings shared by the core tests.
#pragma once

#include "analysis/Analysis.h"
#include "numeric/Conversions.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace modeshape::test {

// Runs every stage on the building; returns the rotation count.
inline int RunAll(AnalysisState& s, const ModelTexts& b, char sep = '.') {
    s.StoreyCount = b.Storeys();
    int rotations = -1;
    CalcHooks hooks;
    hooks.rotationsCounted = [&](int r) { rotations = r; };
    Calculate(s, CellsOf(b), sep, hooks);
    return rotations;
}

// A building of n storeys with equal masses and equal stiffnesses.
inline ModelTexts Uniform(int n, const std::string& mass, const std::string& stiff) {
    ModelTexts b;
    b.mass.assign(n, mass);
    b.stiff.assign(n, stiff);
    return b;
}

// The state after every stage has run on the building.
inline AnalysisState Calculated(const ModelTexts& b) {
    AnalysisState s;
    RunAll(s, b);
    return s;
}

// Buildings of 2 to 20 storeys with masses from 50 to 900 and stiffnesses from 1e4 to 2e6, as the grid
// holds them; a seed always gives the same buildings.
class RandomBuildings {
public:
    explicit RandomBuildings(unsigned seed) : rng_(seed) {}

    ModelTexts Next() {
        const int n = storeys_(rng_);
        ModelTexts b;
        for (int i = 0; i < n; ++i) {
            b.mass.push_back(std::to_string(mass_(rng_)));
            b.stiff.push_back(std::to_string(stiff_(rng_)));
        }
        return b;
    }

private:
    std::mt19937 rng_;
    std::uniform_real_distribution<double> mass_{50.0, 900.0};
    std::uniform_real_distribution<double> stiff_{1e4, 2e6};
    std::uniform_int_distribution<int> storeys_{MinStoreys, MaxStoreys};
};

// The message of the Error that f throws, or "(no error)".
inline std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace modeshape::test
