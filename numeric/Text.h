// Small text helpers for the names and options the program reads: case is ignored for ASCII letters
// only (every name it reads is ASCII), whatever the locale.
#pragma once

#include "Error.h"

#include <string>
#include <string_view>

namespace modeshape {

// The text with its ASCII letters in lower case.
std::string Lower(std::string_view text);

// Whether the two texts are the same but for the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The text without the blanks and tabs at either end.
std::string_view Trim(std::string_view text);

// The entry of `entries` (each with a `name`) whose name is `name` but for case. Throws an Error
// "'NAME' is not " `what` " " and the names, comma-separated, otherwise (what: "a unit system; the
// systems are").
template <class Entries>
const auto& FindByName(const Entries& entries, std::string_view name, std::string_view what) {
    std::string names;
    for (const auto& entry : entries) {
        if (EqualsIgnoringCase(name, entry.name))
            return entry;
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    throw Error("'" + std::string(name) + "' is not " + std::string(what) + " " + names);
}

} // namespace modeshape
