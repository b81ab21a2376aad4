// What the batch tool shows on standard error: messages made safe for a terminal, and a progress line.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace modeshape {

// The text with every control character written out (\t, \r, \n, \x1b, ...), so that a model file or a
// file name cannot move the cursor or clear the screen. Bytes that are not UTF-8 and the C1 controls
// (U+0080 to U+009F) are written as \xNN too; other UTF-8 text passes unchanged.
std::string EscapeControls(std::string_view text);

// One line on a terminal, redrawn in place: "1234 models done, 5678 models/s". It appears once the run
// has taken a second and is redrawn at most ten times a second; a disabled one writes nothing at all.
class Progress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    Progress(std::ostream& terminal, bool enabled, Clock clock = std::chrono::steady_clock::now);

    // After each model.
    void Done(std::size_t modelsDone);
    // Clears the line before a message is written; the next Done draws it again.
    void Hide();

private:
    std::ostream& terminal_;
    bool enabled_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
    bool drawn_ = false;
    std::size_t shownLength_ = 0; // characters of the line now on the terminal
};

} // namespace modeshape
