// The Calc command and what shows its results: the storey count, the mode list, the period and frequency
// boxes, the mode shape table, the status bar's figures and the analysis windows of the Calc menu.
#include "Unit1.h"

#include "DesignWindow.h"
#include "HistoryWindow.h"
#include "ModalWindow.h"
#include "SpectrumWindow.h"
#include "UiSeam.h"
#include "Widgets.h"
#include "analysis/Analyze.h"
#include "analysis/ModalProperties.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace modeshape {

namespace {

// The window shows results with three decimals; the result file has seven.
constexpr int kShownDecimals = 3;

QString StoreyLabel(int storey) { return QStringLiteral("Story_") + QString::number(storey); }

} // namespace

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
    session_.Finish(Analyze(GridBuilding(n, session_.ModelPath(), &s), {}, hooks, s));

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

void TForm1::N3Click() { Button2->click(); }

namespace {
// Shows a window of its own, made on first use, in front.
template <class W> W* Raise(W*& window, TForm1& form) {
    if (!window)
        window = new W(form);
    window->Open();
    return window;
}
} // namespace

void TForm1::N11Click() { Raise(modalWindow_, *this); }
void TForm1::N12Click() { Raise(spectrumWindow_, *this); }
void TForm1::N15Click() { Raise(designWindow_, *this); }
void TForm1::N17Click() { Raise(historyWindow_, *this); }

} // namespace modeshape
