// The analysis windows' table of results: read-only, its columns filling its width, copied whole to the
// clipboard as tab-separated text.
#pragma once

#include "analysis/Table.h"

#include <QTableWidget>

namespace modeshape {

class ResultTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ResultTable(QWidget* parent);

    // Replaces the header and the rows with the table as ShownTexts gives it; numbers are aligned right.
    void SetTable(const Table& table, char decimalSeparator, const UnitLookup& units = {});
    // Drops the rows and keeps the header.
    void ClearRows();

    // The header row and every row, one line each, the cells as the table shows them separated by tabs:
    // it pastes into a spreadsheet as a table.
    QString TabSeparated() const;
    // Puts TabSeparated() on the clipboard.
    void Copy() const;

Q_SIGNALS:
    // Ctrl+C: the window decides whether there is something to copy.
    void CopyRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Each column as wide as its texts, and the width left over shared among them.
    void FitColumns();
};

} // namespace modeshape
