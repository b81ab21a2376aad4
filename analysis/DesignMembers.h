// The members of a design check's "design" object, as plain data a JSON writer renders one to one: the
// case, the periods, the total weight, the lateral-force and spectrum-analysis figures, the storeys and
// the verdict.
#pragma once

#include "DesignCheck.h"

#include <string>
#include <vector>

namespace modeshape {

// A JSON-shaped value. A number that the check does not give (NaN) is Null.
struct DataValue {
    enum class Kind { Null, Boolean, Integer, Number, Text, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    int integer = 0;
    Real number = 0.0;
    std::string text;
    std::vector<std::string> keys; // an object's member names, in order, for items
    std::vector<DataValue> items;  // an array's elements or an object's member values

    static DataValue Boolean(bool value);
    static DataValue Integer(int value);
    static DataValue Number(Real value); // Null for NaN
    static DataValue Text(std::string value);
    static DataValue Array(std::vector<DataValue> items = {});
    static DataValue Object();
    // Adds a member to an object; returns it.
    DataValue& Add(std::string key, DataValue value);
    // The member named `key` of an object; nullptr when there is none.
    const DataValue* Find(std::string_view key) const;
};

// {"case", "code", "period", "period_used", "total_weight",
//  "elf": {"coefficient", "governing", "base_shear", "force", "shear", "overturning_moment"},
//  "rsa": {"base_shear_unscaled", "scale_factor", "drift_scale_factor", "base_shear", "shear",
//          "overturning_moment", "modes_for_90_percent"},
//  "storeys": [a DesignStoreyColumns() object per storey, verdicts as booleans], "notes", "failed", "ok"}
// with forces, shears and moments as arrays storey 1 first.
DataValue DesignMembers(const DesignCheckResult& result);

} // namespace modeshape
