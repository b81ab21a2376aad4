// What the analysis windows share: a read-only results table that copies itself to the clipboard as
// tab-separated text, and saving a table as CSV through a file dialog.
#pragma once

#include <QStringList>
#include <QTableWidget>

#include <string_view>

class QFileDialog;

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

// What the analysis windows show in place of figures while the last Calc has not completed.
extern const char* const kNoCurrentResults;

// Fixed-point text with `decimals` decimals and the given separator, as the window shows numbers.
QString FixedText(double value, int decimals, char separator);

// A save dialog for CSV files that asks before replacing one.
QFileDialog* MakeCsvDialog(QWidget* parent, const char* name);

// Asks for a file name with `dialog` (through the test seam) and saves `bytes` there atomically; nothing
// happens when the dialog is cancelled.
void SaveWithDialog(QFileDialog& dialog, std::string_view bytes);

} // namespace modeshape
