// The ordered list of text lines that the model and result files are moved through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

class DurabilityBatch;

class LineList {
public:
    // A line is read with at most this many bytes; the file format is 8-bit text, one byte a character.
    // Reading a model refuses a longer line rather than cutting it (ReadModel).
    static constexpr std::size_t kMaxLineLength = 4096;

    void Clear();
    void Append(std::string line);
    int Count() const;
    // Past the end (or negative): "". At most kMaxLineLength characters.
    std::string Get(int index) const;
    const std::vector<std::string>& Lines() const;

    // Clears first, then splits at CR LF, lone CR and lone LF; a NUL byte ends the text. A last line
    // without a line end still counts; a text ending in a line end has no empty line after it.
    void LoadFromText(std::string_view text);
    // The line (from 1) that byte `offset` of `text` is on, by the line ends LoadFromText splits at.
    static int LineNumberAt(std::string_view text, std::size_t offset);
    // Clears first (also when the file cannot be opened), then loads the file's bytes as LoadFromText.
    // The file is read as a model file (ReadModelFileBytes): under a shared advisory lock, and only a
    // regular file of at most kMaxFileBytes.
    void LoadFromFile(const std::string& path);

    // Every line followed by CR LF and nothing else.
    std::string Text() const;
    // Saves Text() with SaveFileAtomically: a failed save leaves any old file intact and no temporary
    // file behind. With `deferred`, the syncs are left to deferred->SyncAll().
    void SaveToFile(const std::string& path, DurabilityBatch* deferred = nullptr) const;

private:
    std::vector<std::string> lines_;
};

} // namespace modeshape
