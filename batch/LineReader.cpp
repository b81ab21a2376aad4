#include "LineReader.h"

#include <streambuf>

namespace modeshape::batch {

bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const auto c = buffer->sbumpc();
        if (c == std::streambuf::traits_type::eof()) {
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n')
            return true;
        if (line.size() < kMaxJsonLine)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

} // namespace modeshape::batch
