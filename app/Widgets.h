// Small widgets the main window is built from.
#pragma once

#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVector>

namespace modeshape {

// A text grid whose first row and column are fixed (the headers). Cells are addressed as (column, row)
// with the fixed ones at 0. Texts live in a store of `capacityRows` rows, so rows hidden by a smaller row
// count keep their texts and show them again when the count grows back.
class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    StringGrid(int columns, int capacityRows, int columnWidth, int rowHeight, QWidget* parent);

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    int ColumnCount() const { return columns_; }
    // Takes over what is being typed into a cell editor.
    void CommitEdits();
    // Makes a cell of a shown row the current one, scrolled into view, with the focus in the grid.
    void SelectCell(int column, int row);

private:
    void Show(int column, int row);

    int columns_;
    QVector<QVector<QString>> cells_;
    bool filling_ = false;
};

// A spin box that can only be stepped: typed characters and Backspace are refused with a beep.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Items drawn as plain text `indent` pixels from the left edge on the item's background, optionally of a
// fixed height (0 keeps the natural height). Editing stays the standard one.
class PlainTextDelegate : public QStyledItemDelegate {
public:
    PlainTextDelegate(int height, int indent, QObject* parent)
        : QStyledItemDelegate(parent), height_(height), indent_(indent) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int height_;
    int indent_;
};

} // namespace modeshape
