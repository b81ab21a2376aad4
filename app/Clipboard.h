// Blocks of cell texts as spreadsheets put them on the clipboard: cells separated by tabs, rows by line
// ends. Where such a block goes when it is pasted into the input grid.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace modeshape {

// The rows of a block, each a list of cell texts. Line ends are CR LF, LF or CR; the line end after the
// last row, which spreadsheets add, does not make an empty row. Empty text is an empty block.
QVector<QStringList> ParseTabSeparated(const QString& text);

struct CellWrite {
    int column = 0;
    int row = 0;
    QString text;
};

struct PastePlan {
    int storeys = 0; // the storey count after the paste
    QVector<CellWrite> writes;
};

// Places `block` in the input grid with its top-left cell at (column, row) (kMassColumn or kStiffColumn,
// row = storey): the masses and stiffnesses in columns, storey 1 first. A block of one column goes into
// that column. Rows past `storeys` raise the storey count to the block's last row. A row shorter than the
// block writes empty texts into its missing cells. Throws Error, planning nothing, for a block wider than
// the columns from `column` on, or one reaching past the last storey a model can have.
PastePlan PlanPaste(const QVector<QStringList>& block, int column, int row, int storeys);

} // namespace modeshape
