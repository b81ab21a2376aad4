#include "ResultTable.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace modeshape {

ResultTable::ResultTable(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setWordWrap(false);
}

void ResultTable::SetTable(const Table& table, char decimalSeparator, const UnitLookup& units) {
    const ShownTable shown = ShownTexts(table, decimalSeparator, units);
    clearContents();
    QStringList header;
    for (const std::string& text : shown.header)
        header << QString::fromStdString(text);
    setColumnCount(static_cast<int>(header.size()));
    setHorizontalHeaderLabels(header);
    setRowCount(static_cast<int>(shown.rows.size()));
    for (std::size_t r = 0; r < shown.rows.size(); ++r)
        for (std::size_t c = 0; c < shown.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(shown.rows[r][c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    FitColumns();
}

void ResultTable::FitColumns() {
    QHeaderView* header = horizontalHeader();
    const int n = columnCount();
    if (n == 0)
        return;
    std::vector<int> widths;
    int content = 0;
    for (int c = 0; c < n; ++c) {
        widths.push_back(std::max(sizeHintForColumn(c), header->sectionSizeHint(c)));
        content += widths.back();
    }
    // The width left over shared out evenly: no empty band beside the table.
    const int extra = std::max(0, viewport()->width() - content);
    for (int c = 0; c < n; ++c)
        header->resizeSection(c, widths[static_cast<std::size_t>(c)] + extra / n + (c < extra % n ? 1 : 0));
}

void ResultTable::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    FitColumns();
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

} // namespace modeshape
