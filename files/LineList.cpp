#include "LineList.h"

#include "AtomicSave.h"
#include "ModelFile.h"

#include <algorithm>

namespace modeshape {

void LineList::Clear() { lines_.clear(); }

void LineList::Append(std::string line) { lines_.push_back(std::move(line)); }

int LineList::Count() const { return static_cast<int>(lines_.size()); }

std::string LineList::Get(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return lines_[static_cast<std::size_t>(index)].substr(0, kMaxLineLength);
}

const std::vector<std::string>& LineList::Lines() const { return lines_; }

void LineList::LoadFromText(std::string_view text) {
    lines_.clear();
    text = text.substr(0, text.find('\0'));
    // One line a line end at most (CR LF counts twice), and one without: the list grows once.
    lines_.reserve(static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                          [](char c) { return c == '\r' || c == '\n'; })) +
                   1);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines_.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = ++i;
    }
    if (start < text.size())
        lines_.emplace_back(text.substr(start));
}

int LineList::LineNumberAt(std::string_view text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

void LineList::LoadFromFile(const std::string& path) {
    Clear();
    LoadFromText(ReadModelFileBytes(path));
}

std::string LineList::Text() const {
    std::size_t size = 0;
    for (const auto& line : lines_)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void LineList::SaveToFile(const std::string& path, DurabilityBatch* deferred) const {
    SaveFileAtomically(path, Text(), deferred);
}

} // namespace modeshape
