// The Modal Properties window: participation factors, effective masses and mass ratios of the modes of the
// last calculation, as a table and a chart. Not modal; it follows every Calc of the main window.
#pragma once

#include "analysis/ModalProperties.h"

#include <QWidget>

#include <optional>

class QFileDialog;
class QLabel;
class QPushButton;

namespace modeshape {

class Error;
class MassRatioChart;
class ResultTable;
class TForm1;

class ModalWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by `form`.
    explicit ModalWindow(TForm1& form);

    // Shows the modal properties of the results when the last Calc completed, otherwise that there are
    // no current results.
    void Refresh();
    // Ctrl+C in the table, or the Copy button: the table, tab-separated, on the clipboard.
    void Copy();
    // Asks for a file name and saves the table as CSV.
    void SaveCsv();

    // What the window shows; nothing while there are no current results.
    const std::optional<ModalProperties>& Shown() const { return shown_; }

    QLabel* Summary = nullptr;
    ResultTable* Table = nullptr;
    MassRatioChart* Chart = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QFileDialog* CsvDialog();

private:
    void ShowProperties(const ModalProperties& mp);
    void ShowNoResults(const QString& why);
    void RefreshFailed(const Error& error);

    TForm1& form_;
    std::optional<ModalProperties> shown_;
    QFileDialog* csvDialog_ = nullptr;
};

} // namespace modeshape
