// File > Save Report…: the calculation report of the session's results as a PDF, with what the open
// analysis windows show, through the report library the batch tool uses too.
#include "Unit1.h"

#include "DesignWindow.h"
#include "HistoryWindow.h"
#include "ModalWindow.h"
#include "SpectrumWindow.h"
#include "UiSeam.h"
#include "analysis/Units.h"
#include "files/GroundMotionFile.h"
#include "files/ResultFile.h"
#include "numeric/Error.h"
#include "report/Report.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>

namespace modeshape {

namespace {

const QString kA4Filter = QStringLiteral("PDF on A4 (*.pdf)");
const QString kLetterFilter = QStringLiteral("PDF on US Letter (*.pdf)");

} // namespace

QFileDialog* TForm1::SaveDialog5() {
    if (!saveDialog5_) {
        // The paper is chosen with the filter: both save a PDF.
        saveDialog5_ =
            ui::MakeFileDialog(this, "SaveDialog5", QFileDialog::AcceptSave, {kA4Filter, kLetterFilter},
                               QStringLiteral("pdf"), ui::FileDialogKind::AskBeforeReplacing);
        saveDialog5_->setWindowTitle(QStringLiteral("Save the Calculation Report"));
    }
    return saveDialog5_;
}

void TForm1::N16Click() {
    // Refused before a file name is asked for, as Save Result is.
    if (!session_.Results())
        throw Error(kNoCompleteResults);
    QFileDialog& dialog = *SaveDialog5();
    const std::optional<QString> path = ui::RunFileDialog(dialog);
    if (!path)
        return;

    // The analysis windows show figures only for current results, computed from the session's modes with
    // their own options; the report computes them the same way.
    AnalysisRequest request;
    request.Modal = modalWindow_ && modalWindow_->Shown();
    const SpectrumRequest* spectrum =
        spectrumWindow_ && spectrumWindow_->Shown() ? spectrumWindow_->Applied() : nullptr;
    request.Spectrum = spectrum;
    request.Design = designWindow_ ? designWindow_->Applied() : nullptr;
    // The record is read again, as the window read it, with the series the report draws.
    const std::optional<HistoryWindow::Applied> record =
        historyWindow_ ? historyWindow_->AppliedRecord() : std::nullopt;
    HistoryRequest history;
    if (record) {
        history.Records.push_back(
            ReadGroundMotion(record->path, record->options, session_.Results()->Model().Units()));
        history.Damping = record->damping;
        history.Series = ReportSeries(history.Records);
        request.History = &history;
    }
    const AnalysisResult result = Analyze(*session_.Results(), request);

    ReportInput input;
    input.result = &result;
    input.spectrum = result.Response() && spectrum ? &spectrum->spectrum : nullptr;
    if (!session_.ModelPath().isEmpty())
        input.modelFile = QFileInfo(session_.ModelPath()).fileName().toStdString();
    // The building calculated, not the file: the grid may have been edited since it was opened.
    input.modelHash = BuildingHash(result.Model());
    input.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    input.program = "modeshape";
    input.version = MODESHAPE_VERSION;
    input.units = UnitLookupFor(result.Model().Units());
    input.decimalSeparator = separator_;
    if (record)
        input.history = ReportHistory{record->damping, {record->options}};
    input.paper = dialog.selectedNameFilter() == kLetterFilter ? PaperSize::Letter : PaperSize::A4;
    SaveReport(path->toStdString(), input);
}

} // namespace modeshape
