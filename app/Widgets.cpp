#include "Widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace modeshape {

StringGrid::StringGrid(int columns, int capacityRows, int columnWidth, int rowHeight, QWidget* parent)
    : QTableWidget(0, columns - 1, parent), columns_(columns),
      cells_(capacityRows, QVector<QString>(columns)) {
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setHighlightSections(false);
        header->setSectionsClickable(false);
    }
    horizontalHeader()->setDefaultSectionSize(columnWidth);
    horizontalHeader()->setMinimumSectionSize(columnWidth);
    horizontalHeader()->setFixedHeight(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setFixedWidth(columnWidth);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    for (int c = 1; c < columns_; ++c)
        setHorizontalHeaderItem(c - 1, new QTableWidgetItem());
    // Narrow columns: show as much of a long number as fits rather than eliding it.
    setItemDelegate(new PlainTextDelegate(0, 1, this));
    setTextElideMode(Qt::ElideNone);

    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->row() >= 0 && item->column() >= 0)
            cells_[item->row() + 1][item->column() + 1] = item->text();
    });
}

QString StringGrid::Cell(int column, int row) const {
    if (row < 0 || row >= cells_.size() || column < 0 || column >= columns_)
        return {};
    return cells_[row][column];
}

void StringGrid::SetCell(int column, int row, const QString& text) {
    if (row < 0 || row >= cells_.size() || column < 0 || column >= columns_)
        return;
    cells_[row][column] = text;
    Show(column, row);
}

void StringGrid::Show(int column, int row) {
    if (row >= RowCount())
        return;
    const QString& text = cells_[row][column];
    filling_ = true;
    if (row == 0 && column > 0) {
        horizontalHeaderItem(column - 1)->setText(text);
    } else if (column == 0 && row > 0) {
        QTableWidgetItem* header = verticalHeaderItem(row - 1);
        if (!header)
            setVerticalHeaderItem(row - 1, header = new QTableWidgetItem());
        header->setText(text);
    } else if (row > 0) {
        QTableWidgetItem* cell = item(row - 1, column - 1);
        if (!cell) {
            cell = new QTableWidgetItem();
            setItem(row - 1, column - 1, cell);
        }
        cell->setText(text);
    }
    filling_ = false;
}

void StringGrid::SetRowCount(int rows) {
    rows = std::clamp(rows, 1, static_cast<int>(cells_.size()));
    const int before = RowCount();
    setRowCount(rows - 1);
    for (int r = before; r < rows; ++r)
        for (int c = 0; c < columns_; ++c)
            Show(c, r);
}

void StringGrid::CommitEdits() {
    QWidget* editor = QApplication::focusWidget();
    if (state() == QAbstractItemView::EditingState && editor && isAncestorOf(editor))
        commitData(editor);
}

void StringGrid::SelectCell(int column, int row) {
    if (row < 1 || row >= RowCount() || column < 1 || column >= columns_)
        return;
    setFocus();
    setCurrentCell(row - 1, column - 1);
    scrollTo(model()->index(row - 1, column - 1));
}

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
    // Read-only text keeps cut, paste and undo from changing the value; the buttons still step it.
    lineEdit()->setReadOnly(true);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        QSpinBox::keyPressEvent(event);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->accept();
        return;
    default:
        break;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        (!event->text().isEmpty() && event->text().at(0).isPrint() &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
        QApplication::beep();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

QSize PlainTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    return {natural.width(), height_ > 0 ? height_ : natural.height()};
}

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(indent_, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
}

} // namespace modeshape
