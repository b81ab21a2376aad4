#include "ModalWindow.h"

#include "Charts.h"
#include "ResultTable.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "files/ResultTables.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace modeshape {

namespace {

// Decimals as the result file writes periods and shapes; masses as the model gives them; percentages
// to a hundredth.
constexpr int kTimeDecimals = 7;
constexpr int kMassDecimals = 3;
constexpr int kPercentDecimals = 2;

} // namespace

ModalWindow::ModalWindow(TForm1& form) : QWidget(&form, Qt::Window), form_(form) {
    setObjectName(QStringLiteral("ModalWindow"));
    setWindowTitle(QStringLiteral("Modal Properties"));

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    Table = new ResultTable(this);
    Table->setObjectName(QStringLiteral("Table"));
    Chart = new MassRatioChart(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    CopyButton = new QPushButton(QStringLiteral("Copy"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    SaveButton = new QPushButton(QStringLiteral("Save as CSV…"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    buttons->addWidget(SaveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Table, 3);
    layout->addWidget(Chart, 2);
    layout->addLayout(buttons);
    resize(640, 600);

    ui::ConnectGuarded(CopyButton, &QPushButton::clicked, this, &ModalWindow::Copy);
    ui::ConnectGuarded(Table, &ResultTable::CopyRequested, this, &ModalWindow::Copy);
    ui::ConnectGuarded(SaveButton, &QPushButton::clicked, this, &ModalWindow::SaveCsv);
    ui::ConnectGuarded(&form_, &TForm1::Calculated, this, &ModalWindow::Refresh, &ModalWindow::RefreshFailed);
    ui::Guarded([this] { Refresh(); }, [this](const Error& e) { RefreshFailed(e); });
}

QFileDialog* ModalWindow::CsvDialog() {
    if (!csvDialog_)
        csvDialog_ = MakeCsvDialog(this, "ModalCsvDialog");
    return csvDialog_;
}

void ModalWindow::Refresh() {
    if (!form_.ResultsCurrent()) {
        ShowNoResults(QString::fromLatin1(kNoCurrentResults));
        return;
    }
    ShowProperties(ComputeModalProperties(Unit1::State));
}

void ModalWindow::RefreshFailed(const Error& error) {
    ShowNoResults(QStringLiteral("No current results: ") + QString::fromStdString(error.what()));
}

void ModalWindow::ShowNoResults(const QString& why) {
    shown_.reset();
    Summary->setText(why);
    Table->ClearRows();
    Chart->ShowNothing(why);
}

void ModalWindow::ShowProperties(const ModalProperties& mp) {
    const char sep = form_.DecimalSeparator();
    const auto fixed = [sep](double v, int decimals) { return FixedText(v, decimals, sep); };
    QList<QStringList> rows;
    QVector<double> ratios;
    QVector<double> cumulative;
    for (const ModeProperties& m : mp.Modes) {
        rows << QStringList{QString::number(m.Mode),
                            fixed(m.Period, kTimeDecimals),
                            fixed(m.Frequency, kTimeDecimals),
                            fixed(m.CircularFrequency, kTimeDecimals),
                            fixed(m.Participation, kTimeDecimals),
                            fixed(m.EffectiveMass, kMassDecimals),
                            fixed(100.0 * m.MassRatio, kPercentDecimals),
                            fixed(100.0 * m.CumulativeRatio, kPercentDecimals)};
        ratios << m.MassRatio;
        cumulative << m.CumulativeRatio;
    }
    Table->SetContents({QStringLiteral("Mode"), QStringLiteral("Period T (s)"),
                        QStringLiteral("Frequency f (Hz)"), QStringLiteral("ω (rad/s)"), QStringLiteral("Γ"),
                        QStringLiteral("Effective mass"), QStringLiteral("Ratio (%)"),
                        QStringLiteral("Cumulative (%)")},
                       rows);
    const QString required = fixed(100.0 * kRequiredMassRatio, 0) + QStringLiteral(" %");
    QString reach;
    if (mp.ModesForRequiredMass > 0) {
        const ModeProperties& last = mp.Modes[static_cast<std::size_t>(mp.ModesForRequiredMass - 1)];
        reach = QStringLiteral("%1 %2 %3 of it (%4 %)")
                    .arg(mp.ModesForRequiredMass)
                    .arg(mp.ModesForRequiredMass == 1 ? QStringLiteral("mode reaches")
                                                      : QStringLiteral("modes reach"))
                    .arg(required, fixed(100.0 * last.CumulativeRatio, kPercentDecimals));
    } else {
        reach = QStringLiteral("all %1 modes together fall short of %2 of it").arg(mp.Storeys).arg(required);
    }
    Summary->setText(QStringLiteral("%1 storeys, total mass %2; %3.")
                         .arg(mp.Storeys)
                         .arg(fixed(mp.TotalMass, kMassDecimals), reach));
    Chart->SetDecimalSeparator(sep);
    Chart->SetRatios(ratios, cumulative, kRequiredMassRatio);
    shown_ = mp;
}

void ModalWindow::Copy() {
    if (!shown_)
        throw Error(kNoResults);
    Table->Copy();
}

void ModalWindow::SaveCsv() {
    // Refused before a file name is asked for.
    if (!shown_)
        throw Error(kNoResults);
    SaveWithDialog(*CsvDialog(), ModalPropertiesCsv(*shown_));
}

} // namespace modeshape
