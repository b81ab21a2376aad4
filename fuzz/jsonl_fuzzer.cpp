// JSON Lines input: any bytes as the input of `modeshape-batch --jsonl -`, read, calculated and written.
#include "FuzzCheck.h"
#include "batch/Batch.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

using namespace modeshape;

namespace {

// The lines that get an output line, counted another way: every line end (CR LF, CR, LF) becomes LF, and a
// line of blanks, tabs and nothing else gets none.
std::size_t ReferenceLineCount(std::string_view bytes) {
    std::string unified;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        unified.push_back(bytes[i] == '\r' ? '\n' : bytes[i]);
    }
    std::size_t count = 0;
    std::istringstream lines(unified);
    for (std::string line; std::getline(lines, line);)
        count += line.find_first_not_of(" \t") != std::string::npos ? 1 : 0;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    std::ostringstream out, err;
    BatchEnvironment environment;
    // Anything escaping RunBatch ends the fuzzer as it would end the program.
    const int status = RunBatch({"-j", "1", "--jsonl", "-"}, in, out, err, environment);
    FUZZ_CHECK(status == kBatchOk || status == kBatchModelFailed);

    // One output line per line that is not blank, each a JSON object, a failed one with its line number.
    std::istringstream results(out.str());
    std::size_t count = 0;
    bool failed = false;
    for (std::string line; std::getline(results, line); ++count) {
        FUZZ_CHECK(nlohmann::json::accept(line));
        const nlohmann::json result = nlohmann::json::parse(line);
        FUZZ_CHECK(result.is_object() && result.contains("name"));
        if (result.contains("error")) {
            failed = true;
            FUZZ_CHECK(result.at("line").is_number_unsigned());
        } else {
            FUZZ_CHECK(result.at("name").is_string() && result.at("modes").is_array());
        }
    }
    FUZZ_CHECK(count == ReferenceLineCount(bytes));
    FUZZ_CHECK(failed == (status == kBatchModelFailed));
    return 0;
}
