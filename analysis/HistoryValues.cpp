#include "HistoryValues.h"

#include "Tables.h"

#include <span>
#include <variant>

namespace modeshape {

namespace {
Real AsReal(const TableValue& value) {
    return std::holds_alternative<int>(value) ? static_cast<Real>(std::get<int>(value))
                                              : std::get<Real>(value);
}
} // namespace

HistoryValues ListHistoryValues(const HistoryResult& result) {
    HistoryValues values;
    values.Record = result.Record;
    values.Steps = result.Steps;
    values.Step = result.Step;
    values.Damping = result.ModalDamping;

    // The tables' first columns (record, steps, dt; storey) are the record's own members or the index.
    constexpr std::size_t kPeakFrom = 3;
    const Table peaks = HistoryPeakTable(std::span<const HistoryResult>(&result, 1));
    for (std::size_t c = kPeakFrom; c < peaks.columns.size(); ++c)
        values.Peak.emplace_back(peaks.columns[c].key, AsReal(peaks.rows[0][c]));

    const Table envelopes = HistoryEnvelopeTable(result);
    for (std::size_t c = 1; c < envelopes.columns.size(); ++c) {
        std::vector<Real>& column =
            values.Envelope.emplace_back(envelopes.columns[c].key, std::vector<Real>{}).second;
        for (const std::vector<TableValue>& row : envelopes.rows)
            column.push_back(AsReal(row[c]));
    }
    return values;
}

} // namespace modeshape
