// Model file reading: any bytes split into lines, then read as a model.
#include "FuzzCheck.h"
#include "files/ModelFile.h"
#include "numeric/FloatOps.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace modeshape;

namespace {

// The line rules stated another way: every line end becomes LF, then the text is cut at each LF.
std::vector<std::string> ReferenceLines(std::string_view bytes) {
    std::string text(bytes.substr(0, bytes.find('\0')));
    std::string unified;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        unified.push_back(text[i] == '\r' ? '\n' : text[i]);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = unified.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(unified.substr(start, end - start));
    if (start < unified.size())
        lines.push_back(unified.substr(start));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LineList lines;
    lines.LoadFromText(bytes);
    FUZZ_CHECK(lines.Lines() == ReferenceLines(bytes));

    for (const auto& line : lines.Lines())
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    for (int i = -1; i <= lines.Count(); ++i)
        FUZZ_CHECK(lines.Get(i).size() <= LineList::kMaxLineLength);

    // Saving and loading again gives the same lines.
    LineList again;
    again.LoadFromText(lines.Text());
    FUZZ_CHECK(again.Lines() == lines.Lines());

    ModelTexts model;
    try {
        model = ReadModel(lines);
    } catch (const Error&) {
        return 0;
    }
    FUZZ_CHECK(model.Storeys() >= 2 && model.Storeys() <= 20);
    FUZZ_CHECK(model.stiff.size() == model.mass.size());

    // A loaded model saves to a file that loads back to the same texts.
    FillModel(lines, model.Storeys(), CellsOf(model));
    again.LoadFromText(lines.Text());
    const ModelTexts reloaded = ReadModel(again);
    FUZZ_CHECK(reloaded.mass == model.mass);
    FUZZ_CHECK(reloaded.stiff == model.stiff);
    return 0;
}
