#include "Clipboard.h"

#include "analysis/AnalysisState.h"
#include "analysis/ModelTexts.h"
#include "numeric/Error.h"

#include <QRegularExpression>

#include <algorithm>

namespace modeshape {

namespace {

const char* ColumnName(int column) { return column == kMassColumn ? "Mass" : "Stiff"; }

} // namespace

QVector<QStringList> ParseTabSeparated(const QString& text) {
    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(kLineEnd);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    QVector<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines)
        rows.push_back(line.split(QLatin1Char('\t')));
    return rows;
}

PastePlan PlanPaste(const QVector<QStringList>& block, int column, int row, int storeys) {
    PastePlan plan{storeys, {}};
    if (block.isEmpty())
        return plan;
    int width = 0;
    for (const QStringList& cells : block)
        width = std::max(width, static_cast<int>(cells.size()));
    const int room = kStiffColumn - column + 1;
    if (width > room)
        throw Error("The pasted block is " + std::to_string(width) + " columns wide, but from the " +
                    ColumnName(column) + " column the grid has room for " + std::to_string(room) +
                    (room == 1 ? " column" : " columns") + "; nothing was pasted");
    const int last = row + static_cast<int>(block.size()) - 1;
    if (last > MaxStoreys)
        throw Error("The pasted block needs storeys " + std::to_string(row) + " to " + std::to_string(last) +
                    ", but a model has at most " + std::to_string(MaxStoreys) +
                    " storeys; nothing was pasted");
    plan.storeys = std::max(storeys, last);
    for (int r = 0; r < block.size(); ++r)
        for (int c = 0; c < width; ++c)
            plan.writes.push_back({column + c, row + r, block[r].value(c)});
    return plan;
}

} // namespace modeshape
