#include "ResultTable.h"

#include "UiSeam.h"
#include "files/AtomicFile.h"
#include "numeric/Conversions.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>

namespace modeshape {

const char* const kNoCurrentResults = "No current results: the last Calc did not complete.";

QString FixedText(double value, int decimals, char separator) {
    return QString::fromStdString(FormatFixed(value, decimals, separator));
}

ResultTable::ResultTable(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setWordWrap(false);
}

void ResultTable::SetContents(const QStringList& header, const QList<QStringList>& rows) {
    clearContents();
    setColumnCount(static_cast<int>(header.size()));
    setHorizontalHeaderLabels(header);
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < header.size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
}

void ResultTable::ClearRows() {
    clearContents();
    setRowCount(0);
}

QString ResultTable::TabSeparated() const {
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << (horizontalHeaderItem(c) ? horizontalHeaderItem(c)->text() : QString());
    lines << cells.join(QLatin1Char('\t'));
    for (int r = 0; r < rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < columnCount(); ++c)
            cells << (item(r, c) ? item(r, c)->text() : QString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ResultTable::Copy() const { QApplication::clipboard()->setText(TabSeparated()); }

void ResultTable::keyPressEvent(QKeyEvent* event) {
    // The whole table, not only the selected cells: it is what the window is for.
    if (event->matches(QKeySequence::Copy)) {
        Q_EMIT CopyRequested();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QFileDialog* MakeCsvDialog(QWidget* parent, const char* name) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    return dialog;
}

void SaveWithDialog(QFileDialog& dialog, std::string_view bytes) {
    const std::optional<QString> path = ui::RunFileDialog(dialog);
    if (path)
        SaveFileAtomically(path->toStdString(), bytes);
}

} // namespace modeshape
