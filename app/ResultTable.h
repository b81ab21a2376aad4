// The analysis windows' table of results: read-only, copied whole to the clipboard as tab-separated text.
#pragma once

#include <QStringList>
#include <QTableWidget>

namespace modeshape {

class ResultTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ResultTable(QWidget* parent);

    // Replaces the header and the rows; every row has one text per header column. Numbers are aligned right.
    void SetContents(const QStringList& header, const QList<QStringList>& rows);
    // Drops the rows and keeps the header.
    void ClearRows();

    // The header row and every row, one line each, the cells separated by tabs: it pastes into a
    // spreadsheet as a table.
    QString TabSeparated() const;
    // Puts TabSeparated() on the clipboard.
    void Copy() const;

Q_SIGNALS:
    // Ctrl+C: the window decides whether there is something to copy.
    void CopyRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace modeshape
