#include "Batch.h"
#include "InFlight.h"
#include "numeric/Locale.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Ends the process by `signal` as if it had not been caught, so that a shell sees the usual status.
[[noreturn]] void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace

int main(int argc, char** argv) {
    // The one place the process-wide locale is set, before any thread starts, for the system's messages
    // in the user's language; numbers take their separator from the environment, as in the window.
    std::setlocale(LC_ALL, "");
    // Past the file-size limit a write then fails with EFBIG, a failed save of that model, instead of
    // the signal ending the run with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Results waiting to be named hold a descriptor each; the soft limit's usual 1024 exists only for
    // select(), which the tool does not use.
    constexpr rlim_t kEnoughFiles = 65536;
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < kEnoughFiles) {
        files.rlim_cur = std::min(files.rlim_max, kEnoughFiles);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    std::ios::sync_with_stdio(false);

    modeshape::BatchEnvironment environment;
    environment.decimalSeparator = modeshape::UserDecimalSeparator();
    environment.cores = modeshape::CoreCount();
    environment.progress = ::isatty(STDERR_FILENO) == 1;
    environment.standardInput = STDIN_FILENO;
    environment.standardOutput = STDOUT_FILENO;
    // SIGINT, SIGTERM and SIGHUP are taken by one thread of their own (every thread started later inherits
    // the mask): the run then starts no more models, finishes those in flight, so that no temporary file
    // is left behind, and the process ends by the same signal. A second one ends it at once.
    static std::atomic<int> interrupted{0};
    static modeshape::batch::InFlight inFlight;
    environment.inFlight = &inFlight;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    bool jsonl = false;
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        jsonl = jsonl || arg == "--jsonl" || arg.rfind("--jsonl=", 0) == 0;
    }
    sigset_t stopping;
    sigemptyset(&stopping);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopping, signal);
    if (pthread_sigmask(SIG_BLOCK, &stopping, nullptr) == 0) {
        try {
            std::thread([stopping, jsonl] {
                int signal = 0;
                if (sigwait(&stopping, &signal) != 0)
                    return;
                // JSON lines wait in a read that no flag ends; the reports they have in flight go first.
                if (jsonl) {
                    inFlight.Abandon();
                    EndBySignal(signal);
                }
                interrupted = signal;
                if (sigwait(&stopping, &signal) == 0)
                    EndBySignal(signal);
            }).detach();
            environment.interrupted = &interrupted;
        } catch (const std::system_error&) {
            pthread_sigmask(SIG_UNBLOCK, &stopping, nullptr); // no thread: the signals act as usual
        }
    }
    // The last resort: no input may end the run with an uncaught exception and an abort.
    try {
        const int status = modeshape::RunBatch(args, std::cin, std::cout, std::cerr, environment);
        if (const int signal = interrupted.load(); signal != 0) {
            std::cout.flush();
            EndBySignal(signal);
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << modeshape::EscapeControls(std::string("modeshape-batch: ") + e.what()) << std::endl;
    } catch (...) {
        std::cerr << "modeshape-batch: an unexpected error ended the run" << std::endl;
    }
    return modeshape::kBatchModelFailed;
}
