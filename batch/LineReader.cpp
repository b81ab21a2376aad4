#include "LineReader.h"

#include <cerrno>
#include <exception>
#include <streambuf>

namespace modeshape::batch {

bool ReadLine(std::istream& in, std::string& line, bool& tooLong, int& readError) {
    using Traits = std::streambuf::traits_type;
    line.clear();
    tooLong = false;
    readError = 0;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    // A file buffer throws on a failed read (a closed descriptor, a folder, /proc/self/mem).
    try {
        errno = 0;
        for (;;) {
            const auto c = buffer->sbumpc();
            if (c == Traits::eof()) {
                in.setstate(std::ios::eofbit);
                return any;
            }
            any = true;
            if (c == '\n')
                return true;
            if (c == '\r') {
                if (buffer->sgetc() == '\n')
                    buffer->sbumpc();
                return true;
            }
            if (line.size() < kMaxJsonLine)
                line.push_back(static_cast<char>(c));
            else
                tooLong = true;
        }
    } catch (const std::exception&) {
        readError = errno;
        in.setstate(std::ios::badbit);
        return false;
    }
}

} // namespace modeshape::batch
