// What the window does as a desktop program beyond its calculation: the keyboard, names for assistive
// technology, placement on the screen, files from the command line and from drops, the question before a
// changed model is discarded and pasting into the input grid.
#include "Unit1.h"

#include "Accessibility.h"
#include "Clipboard.h"
#include "UiSeam.h"
#include "Widgets.h"
#include "files/BuildingFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace modeshape {

namespace {

constexpr QPoint kDesignedPosition(371, 212);

// The one local .dat or building file a drop carries, or nothing.
std::optional<QString> DroppedModel(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return std::nullopt;
    const QString path = data->urls().front().toLocalFile();
    if (QFileInfo(path).suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) != 0 &&
        !HasBuildingFileExtension(path.toStdString()))
        return std::nullopt;
    return path;
}

} // namespace

void TForm1::SetUpDesktop() {
    AddShortcuts();

    // Every control is named after its label, and the labels point at their controls.
    const std::pair<QWidget*, const char*> names[] = {
        {SpinEdit1, "Storey"}, {StringGrid1, "Input"},      {ComboBox1, "Mode"},           {Edit1, "Tn"},
        {Edit2, "fn"},         {StringGrid2, "Mode shape"}, {Image1, "Mode shape drawing"}};
    for (const auto& [control, name] : names)
        ui::SetAccessibleName(control, QString::fromLatin1(name));
    Label1->setBuddy(SpinEdit1);
    Label2->setBuddy(ComboBox1);
    Label3->setBuddy(Edit1);
    Label4->setBuddy(Edit2);
    ui::HideFromAccessibility(Memo1);
    // The boxes show results; nothing reads what would be typed into them.
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    for (QPushButton* button : {Button2, Button3})
        button->setFocusPolicy(Qt::StrongFocus);

    setAcceptDrops(true);
    StringGrid1->SetPasteEnabled(true);
    connect(StringGrid1, &StringGrid::pasteRequested, this,
            [this](const QString& text) { ui::Guarded([&] { PasteIntoInputGrid(text); }); });
    connect(StringGrid1, &StringGrid::cellEdited, this, [this] { modelEdited_ = true; });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { modelEdited_ = true; });
}

void TForm1::AddShortcuts() {
    const auto keys = [](QAction* action, std::initializer_list<QKeySequence> sequences) {
        action->setShortcuts(QList<QKeySequence>(sequences));
    };
    keys(N6, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    keys(N7, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    keys(N13, {QKeySequence(Qt::CTRL | Qt::Key_E)});
    keys(N14, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});
    keys(N16, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    keys(N8, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    keys(N3, {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_R)});
    keys(N5, {QKeySequence(Qt::Key_F5)});
    keys(N4, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    keys(N10, {QKeySequence(Qt::Key_F1)});
    keys(N11, {QKeySequence(Qt::CTRL | Qt::Key_M)});
    keys(N12, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
    keys(N15, {QKeySequence(Qt::CTRL | Qt::Key_D)});
}

void TForm1::PlaceOnScreen() {
    layout()->activate();
    QScreen* screen = QGuiApplication::screenAt(kDesignedPosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || screen->availableGeometry().contains(QRect(kDesignedPosition, size()))) {
        move(kDesignedPosition);
        return;
    }
    // Centred on the available area; a window larger than the area keeps its top-left corner (title bar
    // and menus) on it.
    const QRect area = screen->availableGeometry();
    move(std::max(area.left(), area.left() + (area.width() - width()) / 2),
         std::max(area.top(), area.top() + (area.height() - height()) / 2));
}

void TForm1::OpenModelAfterShow(const QString& path) {
    pendingModel_ = path;
    if (shown_)
        ShowPendingModel();
}

void TForm1::ShowPendingModel() {
    if (!pendingModel_)
        return;
    const QString path = *pendingModel_;
    pendingModel_.reset();
    // Queued, so that the window is on the screen before a bad file's error box.
    QMetaObject::invokeMethod(
        this, [this, path] { ui::Guarded([&] { OpenModelFile(path); }); }, Qt::QueuedConnection);
}

bool TForm1::MayDiscardModel() {
    StringGrid1->CommitEdits();
    if (!modelEdited_)
        return true;
    switch (ui::AskToSave(QStringLiteral("The model has been changed. Save the changes?"))) {
    case ui::SaveAnswer::Save:
        return SaveModelWithDialog();
    case ui::SaveAnswer::Discard:
        return true;
    case ui::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool close = false;
    ui::Guarded([&] { close = MayDiscardModel(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedModel(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppedModel(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // The question and the error box run after the drop has ended, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this, file = *path] {
            ui::Guarded([&] {
                if (MayDiscardModel())
                    OpenModelFile(file);
            });
        },
        Qt::QueuedConnection);
}

void TForm1::PasteIntoInputGrid(const QString& text) {
    const QModelIndex current = StringGrid1->currentIndex();
    const int column = current.isValid() ? current.column() + 1 : kMassColumn;
    const int row = current.isValid() ? current.row() + 1 : 1;
    const PastePlan plan = PlanPaste(ParseTabSeparated(text), column, row, SpinEdit1->value());
    if (plan.writes.isEmpty())
        return;
    SpinEdit1->setValue(plan.storeys);
    for (const CellWrite& w : plan.writes)
        StringGrid1->SetCell(w.column, w.row, w.text);
    modelEdited_ = true;
    const CellWrite& last = plan.writes.back();
    StringGrid1->clearSelection();
    StringGrid1->setRangeSelected(
        QTableWidgetSelectionRange(row - 1, column - 1, last.row - 1, last.column - 1), true);
}

} // namespace modeshape
