#include "Terminal.h"

#include "Utf8.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

namespace modeshape {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

// C1 controls (U+0080 to U+009F) are as dangerous as C0 ones on many terminals.
bool IsC1Control(std::string_view text, std::size_t i, std::size_t length) {
    return length == 2 && static_cast<unsigned char>(text[i]) == 0xc2 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

} // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (c == '\t') {
            out += "\\t", ++i;
        } else if (c == '\r') {
            out += "\\r", ++i;
        } else if (c == '\n') {
            out += "\\n", ++i;
        } else if (const std::size_t length = c >= 0x80 ? Utf8Length(text, i) : 0;
                   length > 0 && !IsC1Control(text, i, length)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            AppendHex(out, c);
            ++i;
        }
    }
    return out;
}

Progress::Progress(std::ostream& terminal, bool enabled, Clock clock)
    : terminal_(terminal), enabled_(enabled), clock_(std::move(clock)) {
    if (enabled_)
        start_ = lastDraw_ = clock_();
}

void Progress::Done(std::size_t modelsDone) {
    if (!enabled_)
        return;
    using namespace std::chrono;
    const auto now = clock_();
    if (now - start_ < seconds(1) || (drawn_ && now - lastDraw_ < milliseconds(100)))
        return;
    drawn_ = true;
    lastDraw_ = now;
    const double rate = static_cast<double>(modelsDone) / duration<double>(now - start_).count();
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%zu models done, %.0f models/s", modelsDone, rate);
    const auto drawn = static_cast<std::size_t>(length);
    // Blanks over whatever of a longer previous line would remain.
    terminal_ << '\r' << line << std::string(shownLength_ > drawn ? shownLength_ - drawn : 0, ' ')
              << std::flush;
    shownLength_ = std::max(shownLength_, drawn);
}

void Progress::Hide() {
    if (shownLength_ == 0)
        return;
    terminal_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
    shownLength_ = 0;
}

} // namespace modeshape
