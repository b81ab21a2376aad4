#include "DesignMembers.h"

#include "Tables.h"

#include <cmath>
#include <utility>

namespace modeshape {

DataValue DataValue::Boolean(bool value) {
    DataValue v;
    v.kind = Kind::Boolean;
    v.boolean = value;
    return v;
}

DataValue DataValue::Integer(int value) {
    DataValue v;
    v.kind = Kind::Integer;
    v.integer = value;
    return v;
}

DataValue DataValue::Number(Real value) {
    DataValue v;
    if (!std::isnan(value)) {
        v.kind = Kind::Number;
        v.number = value;
    }
    return v;
}

DataValue DataValue::Text(std::string value) {
    DataValue v;
    v.kind = Kind::Text;
    v.text = std::move(value);
    return v;
}

DataValue DataValue::Array(std::vector<DataValue> items) {
    DataValue v;
    v.kind = Kind::Array;
    v.items = std::move(items);
    return v;
}

DataValue DataValue::Object() {
    DataValue v;
    v.kind = Kind::Object;
    return v;
}

DataValue& DataValue::Add(std::string key, DataValue value) {
    keys.push_back(std::move(key));
    items.push_back(std::move(value));
    return items.back();
}

const DataValue* DataValue::Find(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return &items[i];
    return nullptr;
}

namespace {

DataValue StoreyValues(const DesignCheckResult& r, Real DesignStorey::*field) {
    DataValue a = DataValue::Array();
    for (const DesignStorey& d : r.Storeys)
        a.items.push_back(DataValue::Number(d.*field));
    return a;
}

DataValue Texts(const std::vector<std::string>& texts) {
    DataValue a = DataValue::Array();
    for (const std::string& t : texts)
        a.items.push_back(DataValue::Text(t));
    return a;
}

bool IsVerdict(std::string_view key) { return key.ends_with("_ok"); }

} // namespace

DataValue DesignMembers(const DesignCheckResult& r) {
    DataValue o = DataValue::Object();
    o.Add("case", DataValue::Text(r.Case));
    o.Add("code", DataValue::Text(r.Code));
    o.Add("period", DataValue::Number(r.Period));
    o.Add("period_used", DataValue::Number(r.PeriodUsed));
    o.Add("total_weight", DataValue::Number(r.TotalWeight));

    DataValue& elf = o.Add("elf", DataValue::Object());
    elf.Add("coefficient", DataValue::Number(r.ElfCoefficient));
    elf.Add("governing", DataValue::Text(r.ElfGoverning));
    elf.Add("base_shear", DataValue::Number(r.ElfBaseShear));
    elf.Add("force", StoreyValues(r, &DesignStorey::ElfForce));
    elf.Add("shear", StoreyValues(r, &DesignStorey::ElfShear));
    elf.Add("overturning_moment", StoreyValues(r, &DesignStorey::ElfMoment));

    DataValue& rsa = o.Add("rsa", DataValue::Object());
    rsa.Add("base_shear_unscaled", DataValue::Number(r.RsaBaseShearUnscaled));
    rsa.Add("scale_factor", DataValue::Number(r.ScaleFactor));
    rsa.Add("drift_scale_factor", DataValue::Number(r.DriftScaleFactor));
    rsa.Add("base_shear", DataValue::Number(r.RsaBaseShear));
    rsa.Add("shear", StoreyValues(r, &DesignStorey::RsaShear));
    rsa.Add("overturning_moment", StoreyValues(r, &DesignStorey::RsaMoment));
    rsa.Add("modes_for_90_percent", DataValue::Integer(r.ModesForRequiredMass));

    const Table table = DesignStoreyTable(r);
    DataValue& storeys = o.Add("storeys", DataValue::Array());
    for (const std::vector<TableValue>& row : table.rows) {
        DataValue& s = storeys.items.emplace_back(DataValue::Object());
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const std::string key(table.columns[c].key);
            if (const int* i = std::get_if<int>(&row[c]))
                s.Add(key, IsVerdict(key) ? DataValue::Boolean(*i != 0) : DataValue::Integer(*i));
            else
                s.Add(key, DataValue::Number(std::get<Real>(row[c])));
        }
    }
    o.Add("notes", Texts(r.Notes));
    o.Add("failed", Texts(r.Failed));
    o.Add("ok", DataValue::Boolean(r.Ok()));
    return o;
}

} // namespace modeshape
