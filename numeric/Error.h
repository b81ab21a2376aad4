// The one error type of the program.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace modeshape {

// A cell of the input grid: column kMassColumn or kStiffColumn, row = storey (1 = bottom).
struct CellLocation {
    int column = 0;
    int row = 0;
    friend bool operator==(CellLocation, CellLocation) = default;
};

// Carries the exact message shown in the error box or written by the batch tool, and, for an error in
// the model's input, the cell it comes from (the message itself stays as it is).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    Error(const std::string& message, CellLocation cell) : std::runtime_error(message), cell_(cell) {}

    const std::optional<CellLocation>& Cell() const { return cell_; }

private:
    std::optional<CellLocation> cell_;
};

} // namespace modeshape
