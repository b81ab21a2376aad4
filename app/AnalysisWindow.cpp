#include "AnalysisWindow.h"

#include "ResultTable.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "analysis/ModalProperties.h"
#include "files/AtomicSave.h"
#include "numeric/Conversions.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace modeshape {

const char* const kNoCurrentResults = "No current results: the last Calc did not complete.";

AnalysisWindow::AnalysisWindow(TForm1& form, const char* name, const QString& title,
                               const char* csvDialogName)
    : QWidget(&form, Qt::Window), form_(form), csvDialogName_(csvDialogName) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    Table = new ResultTable(this);
    Table->setObjectName(QStringLiteral("Table"));
    CopyButton = new QPushButton(QStringLiteral("Copy"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    SaveButton = new QPushButton(QStringLiteral("Save as CSV…"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    ui::ConnectGuarded(CopyButton, &QPushButton::clicked, this, &AnalysisWindow::Copy);
    ui::ConnectGuarded(Table, &ResultTable::CopyRequested, this, &AnalysisWindow::Copy);
    ui::ConnectGuarded(SaveButton, &QPushButton::clicked, this, &AnalysisWindow::SaveCsv);
}

QBoxLayout* AnalysisWindow::ButtonRow() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    buttons->addWidget(SaveButton);
    return buttons;
}

void AnalysisWindow::Follow() {
    ui::ConnectGuarded(&form_.Study(), &Session::ResultsChanged, this, &AnalysisWindow::Refresh,
                       &AnalysisWindow::RefreshFailed);
    ui::Guarded([this] { Refresh(); }, [this](const Error& e) { RefreshFailed(e); });
}

char AnalysisWindow::Separator() const { return form_.DecimalSeparator(); }

QFileDialog* AnalysisWindow::CsvDialog() {
    if (!csvDialog_)
        csvDialog_ =
            ui::MakeFileDialog(this, csvDialogName_, QFileDialog::AcceptSave, {QStringLiteral("CSV (*.csv)")},
                               QStringLiteral("csv"), ui::FileDialogKind::AskBeforeReplacing);
    return csvDialog_;
}

void AnalysisWindow::ShowNoResults(const QString& why) {
    Summary->setText(why);
    Table->ClearRows();
    ClearFigures(why);
}

void AnalysisWindow::RefreshFailed(const Error& error) {
    ShowNoResults(QStringLiteral("No current results: ") + QString::fromStdString(error.what()));
}

void AnalysisWindow::Copy() {
    if (!HasFigures())
        throw Error(kNoResults);
    Table->Copy();
}

void AnalysisWindow::SaveCsv() {
    if (!HasFigures())
        throw Error(kNoResults);
    const std::optional<QString> path = ui::RunFileDialog(*CsvDialog());
    if (path)
        SaveFileAtomically(path->toStdString(), Csv());
}

} // namespace modeshape
