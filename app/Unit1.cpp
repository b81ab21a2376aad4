#include "Unit1.h"

#include "ModalWindow.h"
#include "SpectrumWindow.h"
#include "UiSeam.h"
#include "Widgets.h"
#include "analysis/Analyze.h"
#include "analysis/ModalProperties.h"
#include "files/ModelFile.h"
#include "files/ResultFile.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#ifndef MODESHAPE_VERSION
#error "MODESHAPE_VERSION must be defined by the build"
#endif

namespace modeshape {

namespace Unit1 {
AnalysisState State;
AnimationState Animation;
} // namespace Unit1

namespace {

constexpr int kClientWidth = 647;
constexpr int kClientHeight = 410;
constexpr int kStatusHeight = 19;
constexpr int kTimerInterval = 50;

struct PanelLayout {
    int width;
    const char* text;
};
constexpr PanelLayout kPanels[] = {
    {50, "Storey"}, {50, ""}, {60, "First Period"}, {50, ""}, {90, "Iteration"}, {50, ""}, {50, ""}};
constexpr int kPanelStoreys = 1;
constexpr int kPanelFirstPeriod = 3;
constexpr int kPanelRotations = 5;

// The window shows results with three decimals; the result file has seven.
constexpr int kShownDecimals = 3;

QString StoreyLabel(int storey) { return QStringLiteral("Story_") + QString::number(storey); }

template <class W> W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
    return Place(new QLabel(QString::fromLatin1(text), parent), name, x, y, w, h);
}

constexpr const char16_t* kModelFilter = u"数据文件 (*.dat)";
constexpr const char16_t* kModelSuffix = u"dat";
constexpr const char16_t* kResultFilter = u"输出文件 (*.out)";
constexpr const char16_t* kResultSuffix = u"out";

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                            const char16_t* filter, const char16_t* suffix) {
    return ui::MakeFileDialog(parent, name, mode, {QString::fromUtf16(filter), ui::AllFilesFilter()},
                              QString::fromUtf16(suffix));
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Mode Shape Calculation (Jacobi)"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    CreateMenus();
    CreateBuildingGroup(client);
    CreateResultGroup(client);
    CreatePlot(client);
    CreateModeTable(client);
    CreateButtons(client);
    CreateStatusBar(client);
    CreateTimer();

    setTabOrder(GroupBox1, GroupBox2);
    setTabOrder(SpinEdit1, StringGrid1);
    setTabOrder(StringGrid1, ComboBox1);
    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, StringGrid2);
    setTabOrder(StringGrid2, Button2);
    setTabOrder(Button2, Button3);

    // Fixed size: the client area below the menu bar stays 647 x 410.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    PlaceOnScreen();
    SetUpDesktop();

    ReadDecimalSeparator();
}

TForm1::~TForm1() {
    // The controls outlive this part of the window while it is taken down: a cell editor committing then
    // must not reach the window's handlers.
    for (QWidget* control : {static_cast<QWidget*>(StringGrid1), static_cast<QWidget*>(SpinEdit1)})
        disconnect(control, nullptr, this, nullptr);
    Unit1::State.Release();
}

void TForm1::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const auto menu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto item = [&](QMenu* m, const char* name, const char* caption, void (TForm1::*handler)()) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        ui::ConnectGuarded(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = menu("N1", "File");
    N6 = item(file, "N6", "Open Model", &TForm1::N6Click);
    N7 = item(file, "N7", "Save Model", &TForm1::N7Click);
    N13 = item(file, "N13", "Export Drawing…", &TForm1::N13Click);
    N14 = item(file, "N14", "Export Mode Sheet…", &TForm1::N14Click);
    N8 = item(file, "N8", "Quit", &TForm1::N8Click);
    QMenu* calc = menu("N2", "Calc");
    N3 = item(calc, "N3", "Calc", &TForm1::N3Click);
    N5 = item(calc, "N5", "Animation", &TForm1::N5Click);
    N4 = item(calc, "N4", "Save Result", &TForm1::N4Click);
    N11 = item(calc, "N11", "Modal Properties", &TForm1::N11Click);
    N12 = item(calc, "N12", "Response Spectrum…", &TForm1::N12Click);
    QMenu* help = menu("N9", "Help");
    N10 = item(help, "N10", "About Me", &TForm1::N10Click);
}

void TForm1::CreateBuildingGroup(QWidget* client) {
    GroupBox1 = Place(new QGroupBox(QStringLiteral("Building Info"), client), "GroupBox1", 8, 8, 209, 345);
    Label1 = MakeLabel(GroupBox1, "Label1", "Storey", 16, 24, 32, 14);
    SpinEdit1 = Place(new SpinEdit(GroupBox1), "SpinEdit1", 72, 16, 129, 23);
    SpinEdit1->setRange(MinStoreys, MaxStoreys);
    SpinEdit1->setSingleStep(1);
    SpinEdit1->setValue(DefaultStoreyCount);
    ui::ConnectGuarded(SpinEdit1, &QSpinBox::valueChanged, this, &TForm1::SpinEdit1Change);

    StringGrid1 = Place(new StringGrid(3, MaxStoreys + 1, 55, 24, GroupBox1), "StringGrid1", 8, 48, 192, 289);
    StringGrid1->SetRowCount(DefaultStoreyCount + 1);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The cell editor opens as soon as a cell becomes current.
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
}

void TForm1::CreateResultGroup(QWidget* client) {
    GroupBox2 = Place(new QGroupBox(QStringLiteral("Result"), client), "GroupBox2", 224, 8, 185, 97);
    Label2 = MakeLabel(GroupBox2, "Label2", "Mode", 64, 24, 26, 14);
    Label3 = MakeLabel(GroupBox2, "Label3", "Tn", 64, 48, 12, 14);
    Label4 = MakeLabel(GroupBox2, "Label4", "fn", 64, 72, 10, 14);
    ComboBox1 = Place(new QComboBox(GroupBox2), "ComboBox1", 96, 16, 81, 20);
    ComboBox1->setEditable(false);
    ComboBox1->setItemDelegate(new PlainTextDelegate(14, 2, ComboBox1));
    // Only a choice made by the user raises the change handler; positions set from code do not.
    ui::ConnectGuarded(ComboBox1, &QComboBox::activated, this, &TForm1::ShowSelectedMode);
    Edit1 = Place(new QLineEdit(GroupBox2), "Edit1", 96, 40, 81, 22);
    Edit2 = Place(new QLineEdit(GroupBox2), "Edit2", 96, 64, 81, 22);
    Memo1 = Place(new QPlainTextEdit(QStringLiteral("Memo1"), GroupBox2), "Memo1", 8, 32, 41, 25);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVisible(false);
}

void TForm1::CreatePlot(QWidget* client) {
    Panel1 = Place(new QFrame(client), "Panel1", 416, 16, 182, 302);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Image1 = Place(new QLabel(Panel1), "Image1", 1, 1, kPlotWidth, kPlotHeight);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TForm1::CreateModeTable(QWidget* client) {
    StringGrid2 = Place(new StringGrid(2, MaxStoreys + 1, 64, 24, client), "StringGrid2", 224, 112, 185, 241);
    StringGrid2->SetRowCount(5);
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TForm1::CreateButtons(QWidget* client) {
    Button2 = Place(new QPushButton(QStringLiteral("Calc"), client), "Button2", 440, 328, 75, 25);
    ui::ConnectGuarded(Button2, &QPushButton::clicked, this, &TForm1::Button2Click, &TForm1::CalcFailed);
    Button3 = Place(new QPushButton(QStringLiteral("Animation"), client), "Button3", 520, 328, 75, 25);
    ui::ConnectGuarded(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
}

void TForm1::CreateStatusBar(QWidget* client) {
    StatusBar1 = Place(new QWidget(client), "StatusBar1", 0, kClientHeight - kStatusHeight, kClientWidth,
                       kStatusHeight);
    int x = 0;
    for (const PanelLayout& layout : kPanels) {
        auto* panel = new QLabel(QString::fromLatin1(layout.text), StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(panels_.size()));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(1);
        panel->setGeometry(x, 2, layout.width - 1, kStatusHeight - 2);
        panels_.push_back(panel);
        x += layout.width;
    }
}

void TForm1::CreateTimer() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerInterval);
    ui::ConnectGuarded(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

QFileDialog* TForm1::OpenDialog1() {
    if (!openDialog1_)
        openDialog1_ =
            MakeFileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen, kModelFilter, kModelSuffix);
    return openDialog1_;
}

QFileDialog* TForm1::SaveDialog1() {
    if (!saveDialog1_)
        saveDialog1_ =
            MakeFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave, kModelFilter, kModelSuffix);
    return saveDialog1_;
}

QFileDialog* TForm1::SaveDialog2() {
    if (!saveDialog2_)
        saveDialog2_ =
            MakeFileDialog(this, "SaveDialog2", QFileDialog::AcceptSave, kResultFilter, kResultSuffix);
    return saveDialog2_;
}

void TForm1::ReadDecimalSeparator() {
    const QChar c = ui::SystemDecimalSeparator();
    // The conversions work on single bytes; a separator outside ASCII falls back to the full stop.
    separator_ = c.unicode() > 0 && c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '.';
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        ReadDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        ui::Guarded([this] { FormShow(); });
        modelEdited_ = false;
        ShowPendingModel();
    }
}

QString TForm1::PanelText(int index) const {
    return panels_.value(index) ? panels_[index]->text() : QString();
}

void TForm1::SetPanelText(int index, const QString& text) { panels_[index]->setText(text); }

void TForm1::FormShow() {
    StringGrid1->SetCell(1, 0, QStringLiteral("Mass"));
    StringGrid1->SetCell(2, 0, QStringLiteral("Stiff"));
    StringGrid2->SetCell(1, 0, QStringLiteral("Mode"));
    SpinEdit1Change();
    // Written with the locale's separator, so that the first Calc succeeds under any locale.
    ShowModel(WithDecimalSeparator(DefaultModel, separator_));
    Button2->click();
}

void TForm1::SpinEdit1Change() {
    AnalysisState& s = Unit1::State;
    s.StoreyCount = SpinEdit1->value();
    StringGrid1->SetRowCount(s.StoreyCount + 1);
    for (int i = 1; i <= s.StoreyCount; ++i)
        StringGrid1->SetCell(0, i, StoreyLabel(i));
    SizeModeTable();
}

// The mode shape table shows every storey of the complete results, however far the storey count has been
// stepped down since (as the drawing and the status bar do); stepping it up adds empty rows.
int TForm1::ModeTableStoreys() const {
    const AnalysisResult* results = session_.Results();
    return std::max(Unit1::State.StoreyCount, results ? results->StoreyCount() : 0);
}

void TForm1::SizeModeTable() {
    const int rows = ModeTableStoreys();
    StringGrid2->SetRowCount(rows + 1);
    for (int i = 1; i <= rows; ++i)
        StringGrid2->SetCell(0, i, StoreyLabel(i));
}

void TForm1::Button2Click() {
    AnalysisState& s = Unit1::State;
    const int n = s.StoreyCount;
    StringGrid1->CommitEdits();
    CalcHooks hooks;
    hooks.stagesStarting = [this] { session_.BeginCalculation(); };
    hooks.modesListed = [&] {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        for (int i = 1; i <= n; ++i)
            ComboBox1->addItem(QString::asprintf("mode %d", i));
        ComboBox1->setCurrentIndex(-1);
    };
    hooks.rotationsCounted = [&](int rotations) {
        SetPanelText(kPanelRotations, QString::number(rotations));
    };
    // Warnings are shown from inside the solver, and the calculation goes on once the box is closed.
    hooks.warning = [](const std::string& message) { ui::ShowMessage(QString::fromStdString(message)); };
    Building building = ReadBuilding(ModelTexts::FromCells(n, GridCells()), separator_, &s);
    building.SetName(QFileInfo(session_.ModelPath()).completeBaseName().toStdString());
    session_.Finish(Analyze(building, {}, hooks, s));

    SizeModeTable();
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    ShowSelectedMode();
    SetPanelText(kPanelStoreys, QString::number(n));
    SetPanelText(kPanelFirstPeriod,
                 FixedText(session_.Results()->Modes().Period[ComboBox1->currentIndex() + 1], kShownDecimals,
                           separator_));
    Q_EMIT Calculated();
}

void TForm1::CalcFailed(const Error& error) {
    session_.Fail();
    // A failure once the stages have begun leaves no complete results: every figure of the earlier
    // calculation goes. A cell that does not parse changes no result, and they stay on screen.
    if (!session_.Results()) {
        ComboBox1->clear();
        for (const int panel : {kPanelStoreys, kPanelFirstPeriod, kPanelRotations})
            SetPanelText(panel, QString());
        SizeModeTable();
        ShowSelectedMode();
    }
    Q_EMIT Calculated();
    if (error.Cell())
        StringGrid1->SelectCell(error.Cell()->column, error.Cell()->row);
}

void TForm1::ShowSelectedMode() {
    const AnalysisResult* results = session_.Results();
    const int n = results ? results->StoreyCount() : 0;
    const int sel = ComboBox1->currentIndex();
    // Only a mode of the results is shown; otherwise the result displays are empty.
    const int p = sel >= 0 && sel < n ? sel + 1 : 0;
    const Real period = p ? results->Modes().Period[p] : 0.0;
    Edit1->setText(p ? FixedText(period, kShownDecimals, separator_) : QString());
    Edit2->setText(p ? FixedText(FrequencyOf(period), kShownDecimals, separator_) : QString());
    const int e = p ? results->Modes().ModeOrder[p] : 0;
    const ShapeRow row = p ? ShownShape(e) : ShapeRow{};
    for (int i = 1; i <= ModeTableStoreys(); ++i)
        StringGrid2->SetCell(
            1, i, i <= row.storeys ? FixedText(row.shape[i], kShownDecimals, separator_) : QString());
    if (p) {
        DrawModeShape(e);
    } else {
        Paint([](Canvas& canvas) { DrawStaticShape(canvas, {}, 0); }); // the bare axis and ground
    }
}

Canvas& TForm1::Surface() {
    if (bitmap_.isNull()) {
        bitmap_ = QImage(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
        bitmap_.fill(Qt::white);
        canvas_ = std::make_unique<PixelCanvas>(reinterpret_cast<std::uint32_t*>(bitmap_.bits()), kPlotWidth,
                                                kPlotHeight, static_cast<int>(bitmap_.bytesPerLine() / 4));
    }
    return *canvas_;
}

void TForm1::ShowBitmap() { Image1->setPixmap(QPixmap::fromImage(bitmap_)); }

ShapeRow TForm1::ShownShape(int eigenIndex) const {
    const AnalysisResult* results = session_.Results();
    if (!results)
        return StoredShape(AnalysisState{}, eigenIndex); // the all-zero row
    return StoredShape(results->Modes(), eigenIndex);
}

void TForm1::DrawModeShape(int eigenIndex) {
    const ShapeRow row = ShownShape(eigenIndex);
    Paint([&](Canvas& canvas) { DrawStaticShape(canvas, row.shape, row.storeys); });
}

void TForm1::DrawAnimationFrame() {
    AnimationState& anim = Unit1::Animation;
    anim.Step();
    // With no mode selected, position 0 names eigen index 0, whose shape row is all zeros.
    const int sel = ComboBox1->currentIndex();
    const AnalysisResult* results = session_.Results();
    const int e = results ? results->Modes().ModeOrder[std::clamp(sel + 1, 0, MaxStoreys)] : 0;
    const ShapeRow row = ShownShape(e);
    Paint([&](Canvas& canvas) { DrawAnimationShape(canvas, row.shape, row.storeys, anim.AnimAmplitude); });
}

void TForm1::Timer1Timer() { DrawAnimationFrame(); }

void TForm1::Button3Click() {
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void TForm1::N3Click() { Button2->click(); }
void TForm1::N5Click() { Button3->click(); }
void TForm1::N8Click() { close(); }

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

void TForm1::N10Click() {
    ui::ShowMessage(QStringLiteral("Modal Calculation " MODESHAPE_VERSION
                                   "\rBased On Jacobi,by Vessarin\rhttps://modeshape.example.net"));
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

namespace {
// Shows a window of its own, made on first use, in front.
template <class W> W* Raise(W*& window, TForm1& form) {
    if (!window)
        window = new W(form);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
} // namespace

void TForm1::N11Click() { Raise(modalWindow_, *this); }
void TForm1::N12Click() { Raise(spectrumWindow_, *this); }

} // namespace modeshape
