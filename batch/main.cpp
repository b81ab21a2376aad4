#include "Batch.h"
#include "numeric/Locale.h"

#include <clocale>
#include <csignal>
#include <exception>
#include <iostream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    // The one place the process-wide locale is set, before any thread starts, for the system's messages
    // in the user's language; numbers take their separator from the environment, as in the window.
    std::setlocale(LC_ALL, "");
    // Past the file-size limit a write then fails with EFBIG, a failed save of that model, instead of
    // the signal ending the run with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);

    modeshape::BatchEnvironment environment;
    environment.decimalSeparator = modeshape::UserDecimalSeparator();
    environment.cores = modeshape::CoreCount();
    environment.progress = ::isatty(STDERR_FILENO) == 1;
    environment.standardInput = STDIN_FILENO;
    environment.standardOutput = STDOUT_FILENO;
    // The last resort: no input may end the run with an uncaught exception and an abort.
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        return modeshape::RunBatch(args, std::cin, std::cout, std::cerr, environment);
    } catch (const std::exception& e) {
        std::cerr << modeshape::EscapeControls(std::string("modeshape-batch: ") + e.what()) << std::endl;
    } catch (...) {
        std::cerr << "modeshape-batch: an unexpected error ended the run" << std::endl;
    }
    return modeshape::kBatchModelFailed;
}
