// Writes the report of docs/examples (or, with --storeys N, of a uniform building with every analysis)
// to the file named, and says how long making it took; --repeat N makes it N times in one process, the
// first of which also pays for loading the fonts.
#include "ExampleReport.h"
#include "numeric/Error.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace modeshape;
    std::string path;
    int storeys = 0;
    int repeat = 1;
    PaperSize paper = PaperSize::A4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--storeys" && i + 1 < argc)
            storeys = std::stoi(argv[++i]);
        else if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::stoi(argv[++i]));
        else if (arg == "--letter")
            paper = PaperSize::Letter;
        else
            path = arg;
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: %s [--storeys N] [--repeat N] [--letter] OUT.pdf\n", argv[0]);
        return 2;
    }
    try {
        for (int k = 0; k < repeat; ++k) {
            const auto start = std::chrono::steady_clock::now();
            const ExampleReport report = storeys > 0 ? MakeUniformReport(storeys) : MakeExampleReport();
            ReportInput input = report.Input();
            input.paper = paper;
            SaveReport(path, input);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("%s written in %.3f s\n", path.c_str(), took.count());
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
