#include "Batch.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    // The one place the process-wide locale is set: before any thread starts.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return modeshape::RunBatch(args, std::cout, std::cerr, modeshape::LocaleDecimalSeparator());
}
