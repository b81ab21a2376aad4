// The model and result file commands: Open Model, Save Model and Save Result with their dialogs, and
// the model's texts between the grid and the file.
#include "Unit1.h"

#include "UiSeam.h"
#include "Widgets.h"
#include "files/ModelFile.h"
#include "files/ResultFile.h"
#include "numeric/Error.h"

#include <QFileDialog>
#include <QPlainTextEdit>

namespace modeshape {

namespace {

constexpr const char16_t* kModelFilter = u"数据文件 (*.dat)";
constexpr const char16_t* kModelSuffix = u"dat";
constexpr const char16_t* kResultFilter = u"输出文件 (*.out)";
constexpr const char16_t* kResultSuffix = u"out";

// `title` says what the dialog opens or saves.
QFileDialog* MakeFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                            const char16_t* filter, const char16_t* suffix, const char* title) {
    QFileDialog* dialog = ui::MakeFileDialog(
        parent, name, mode, {QString::fromUtf16(filter), ui::AllFilesFilter()}, QString::fromUtf16(suffix));
    dialog->setWindowTitle(QString::fromLatin1(title));
    return dialog;
}

} // namespace

QFileDialog* TForm1::OpenDialog1() {
    if (!openDialog1_)
        openDialog1_ = MakeFileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen, kModelFilter,
                                      kModelSuffix, "Open a Model");
    return openDialog1_;
}

QFileDialog* TForm1::SaveDialog1() {
    if (!saveDialog1_)
        saveDialog1_ = MakeFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave, kModelFilter,
                                      kModelSuffix, "Save the Model");
    return saveDialog1_;
}

QFileDialog* TForm1::SaveDialog2() {
    if (!saveDialog2_)
        saveDialog2_ = MakeFileDialog(this, "SaveDialog2", QFileDialog::AcceptSave, kResultFilter,
                                      kResultSuffix, "Save the Result");
    return saveDialog2_;
}
void TForm1::ShowModel(const ModelTexts& model) {
    SpinEdit1->setValue(model.Storeys());
    const int c = SpinEdit1->value();
    // Rows beyond the model are emptied, so that stepping the count up shows no texts of another model.
    for (const int column : {kMassColumn, kStiffColumn})
        for (int i = 1; i <= MaxStoreys; ++i)
            StringGrid1->SetCell(column, i,
                                 i <= c ? QString::fromStdString(model.Cell(column, i)) : QString());
}

CellText TForm1::GridCells() const {
    return [this](int column, int row) { return StringGrid1->Cell(column, row).toStdString(); };
}
void TForm1::MirrorLines() {
    QStringList text;
    for (const std::string& line : lines_.Lines())
        text << QString::fromStdString(line);
    Memo1->setPlainText(text.join(QLatin1Char('\n')));
}

void TForm1::N6Click() {
    if (!MayDiscardModel())
        return;
    const std::optional<QString> path = ui::RunFileDialog(*OpenDialog1());
    if (!path)
        return;
    OpenModelFile(*path);
}

void TForm1::OpenModelFile(const QString& path) {
    struct Mirror {
        TForm1* form;
        ~Mirror() { form->MirrorLines(); }
    } mirror{this};
    ShowModel(LoadModel(path.toStdString(), lines_));
    session_.SetModelPath(path);
    modelEdited_ = false;
}

void TForm1::N7Click() { SaveModelWithDialog(); }

bool TForm1::SaveModelWithDialog() {
    const std::optional<QString> path = ui::RunFileDialog(*SaveDialog1());
    if (!path)
        return false;
    StringGrid1->CommitEdits();
    SaveModel(path->toStdString(), lines_, SpinEdit1->value(), GridCells());
    session_.SetModelPath(*path);
    MirrorLines();
    modelEdited_ = false;
    return true;
}

void TForm1::N4Click() {
    // Refused before a file name is asked for.
    if (!session_.Results())
        throw Error(kNoCompleteResults);
    const std::optional<QString> path = ui::RunFileDialog(*SaveDialog2());
    if (!path)
        return;
    SaveResults(path->toStdString(), lines_, session_.Results()->Modes(), separator_);
    MirrorLines();
}
} // namespace modeshape
