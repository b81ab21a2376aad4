// Google Benchmark's main, plus --periods: print both benchmark models and the periods the program
// computes for them, for bench/scipy_reference.py to check against scipy.
#include "BenchModels.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--periods") == 0) {
            modeshape::bench::PrintModelsAndPeriods(std::cout);
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
