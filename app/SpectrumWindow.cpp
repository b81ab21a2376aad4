#include "SpectrumWindow.h"

#include "Charts.h"
#include "ResultTable.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "files/ResultTables.h"
#include "files/SpectrumTableFile.h"
#include "numeric/Conversions.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace modeshape {

namespace {

// Forces and shears to a hundredth, displacements and drifts to a millionth (of a metre for metres).
constexpr int kForceDecimals = 2;
constexpr int kDisplacementDecimals = 6;
constexpr int kTableDecimals = 2; // as the code's tables give alpha_max and Tg

// The spectrum is drawn up to a quarter beyond the longest period, over 4 s at least, and never beyond
// the periods a code defines.
constexpr double kShortestPlot = 4.0;
constexpr double kPlotBeyond = 1.25;
constexpr int kCurvePoints = 400;

// The defaults: intensity 7, frequent earthquake, design group 1, site class II.
constexpr int kDefaultIntensity = 1;
constexpr int kDefaultSiteClass = 2;

const char* const kDampingLabel = "Damping ratio ζ";
const char* const kGravityLabel = "g";
const char* const kScaleLabel = "Scale";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SpectrumWindow::SpectrumWindow(TForm1& form)
    : AnalysisWindow(form, "SpectrumWindow", QStringLiteral("Response Spectrum"), "SpectrumCsvDialog") {
    BaseShear = new QLabel(this);
    BaseShear->setObjectName(QStringLiteral("BaseShear"));
    BaseShear->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SpectrumPlot = new SpectrumChart(this);
    SpectrumPlot->setObjectName(QStringLiteral("SpectrumPlot"));
    ShearPlot = new ShearChart(this);
    ShearPlot->setObjectName(QStringLiteral("ShearPlot"));

    auto* baseShear = new QHBoxLayout;
    baseShear->addWidget(new QLabel(QStringLiteral("Base shear:"), this));
    baseShear->addWidget(BaseShear, 1);
    auto* charts = new QHBoxLayout;
    charts->addWidget(SpectrumPlot, 3);
    charts->addWidget(ShearPlot, 2);
    auto* results = new QVBoxLayout;
    results->addWidget(Summary);
    results->addLayout(baseShear);
    results->addWidget(Table, 2);
    results->addLayout(charts, 2);
    results->addLayout(ButtonRow());
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(MakeParameters());
    layout->addLayout(results, 1);
    resize(1000, 640);

    ui::ConnectGuarded(ApplyButton, &QPushButton::clicked, this, &SpectrumWindow::Apply);
    for (QLineEdit* field : findChildren<QLineEdit*>())
        ui::ConnectGuarded(field, &QLineEdit::returnPressed, this, &SpectrumWindow::Apply);
    ui::ConnectGuarded(BrowseButton, &QPushButton::clicked, this, &SpectrumWindow::BrowseTable);
    // The defaults are valid: the window starts from them.
    applied_.emplace(ReadSetting());
    Follow();
}

QWidget* SpectrumWindow::MakeParameters() {
    auto* box = new QGroupBox(QStringLiteral("Spectrum"), this);
    box->setObjectName(QStringLiteral("Parameters"));
    auto* column = new QVBoxLayout(box);
    auto* form = new QFormLayout;
    column->addLayout(form);
    column->addStretch();
    Kind = new QComboBox(box);
    Kind->setObjectName(QStringLiteral("Kind"));
    Kind->addItems({QStringLiteral("GB 50011-2010"), QStringLiteral("ASCE 7"), QStringLiteral("EN 1998-1"),
                    QStringLiteral("Table file")});
    form->addRow(QStringLiteral("Code"), Kind);
    Pages = new QStackedWidget(box);
    Pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    Pages->addWidget(MakeGbPage());
    Pages->addWidget(MakeAscePage());
    Pages->addWidget(MakeEc8Page());
    Pages->addWidget(MakeTablePage());
    form->addRow(Pages);
    connect(Kind, &QComboBox::currentIndexChanged, Pages, &QStackedWidget::setCurrentIndex);

    Damping = MakeField("Damping", 0.05, 2);
    form->addRow(Utf8(kDampingLabel), Damping);
    Gravity = MakeField("Gravity", 9.81, 2);
    form->addRow(Utf8(kGravityLabel), Gravity);
    Scale = MakeField("Scale", 1.0, 0);
    form->addRow(Utf8(kScaleLabel), Scale);
    Combination = new QComboBox(box);
    Combination->setObjectName(QStringLiteral("Combination"));
    for (const ModalCombination c : {ModalCombination::Cqc, ModalCombination::Srss})
        Combination->addItem(FromView(CombinationName(c)), static_cast<int>(c));
    form->addRow(QStringLiteral("Combination"), Combination);
    ApplyButton = new QPushButton(QStringLiteral("Apply"), box);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setDefault(true);
    form->addRow(ApplyButton);
    return box;
}

QLineEdit* SpectrumWindow::MakeField(const char* name, double value, int decimals) {
    auto* field = new QLineEdit(FixedText(value, decimals, Separator()), this);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

QWidget* SpectrumWindow::MakeGbPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    Intensity = new QComboBox(page);
    Intensity->setObjectName(QStringLiteral("Intensity"));
    for (const SeismicIntensity i : kSeismicIntensities)
        Intensity->addItem(FromView(IntensityName(i)), static_cast<int>(i));
    Intensity->setCurrentIndex(kDefaultIntensity);
    Level = new QComboBox(page);
    Level->setObjectName(QStringLiteral("Level"));
    for (const EarthquakeLevel l : {EarthquakeLevel::Frequent, EarthquakeLevel::Rare})
        Level->addItem(FromView(EarthquakeLevelName(l)), static_cast<int>(l));
    AlphaMax = MakeField("AlphaMax", 0.0, 0);
    DesignGroup = new QComboBox(page);
    DesignGroup->setObjectName(QStringLiteral("DesignGroup"));
    for (int g = 1; g <= kDesignGroups; ++g)
        DesignGroup->addItem(QString::number(g), g);
    Site = new QComboBox(page);
    Site->setObjectName(QStringLiteral("Site"));
    for (const SiteClass site : kSiteClasses)
        Site->addItem(FromView(SiteClassName(site)), static_cast<int>(site));
    Site->setCurrentIndex(kDefaultSiteClass);
    Tg = MakeField("Tg", 0.0, 0);
    form->addRow(QStringLiteral("Intensity"), Intensity);
    form->addRow(QStringLiteral("Earthquake"), Level);
    form->addRow(QStringLiteral("αmax"), AlphaMax);
    form->addRow(QStringLiteral("Design group"), DesignGroup);
    form->addRow(QStringLiteral("Site class"), Site);
    form->addRow(QStringLiteral("Tg (s)"), Tg);
    FillAlphaMax();
    FillTg();
    // A choice writes the table's value into its field, which can still be edited freely.
    connect(Intensity, &QComboBox::activated, this, &SpectrumWindow::FillAlphaMax);
    connect(Level, &QComboBox::activated, this, [this] {
        FillAlphaMax();
        FillTg();
    });
    connect(DesignGroup, &QComboBox::activated, this, &SpectrumWindow::FillTg);
    connect(Site, &QComboBox::activated, this, &SpectrumWindow::FillTg);
    return page;
}

QWidget* SpectrumWindow::MakeAscePage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    Sds = MakeField("Sds", 1.0, 1);
    Sd1 = MakeField("Sd1", 0.6, 1);
    Tl = MakeField("Tl", 8.0, 0);
    form->addRow(QStringLiteral("SDS (g)"), Sds);
    form->addRow(QStringLiteral("SD1 (g)"), Sd1);
    form->addRow(QStringLiteral("TL (s)"), Tl);
    return page;
}

QWidget* SpectrumWindow::MakeEc8Page() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    Ec8Type = new QComboBox(page);
    Ec8Type->setObjectName(QStringLiteral("Ec8Type"));
    Ec8Type->addItem(QStringLiteral("1"), static_cast<int>(Ec8SpectrumType::Type1));
    Ec8Type->addItem(QStringLiteral("2"), static_cast<int>(Ec8SpectrumType::Type2));
    Ground = new QComboBox(page);
    Ground->setObjectName(QStringLiteral("Ground"));
    for (const GroundType g : kGroundTypes)
        Ground->addItem(QString(QLatin1Char(GroundTypeName(g))), static_cast<int>(g));
    Ag = MakeField("Ag", 0.25, 2);
    form->addRow(QStringLiteral("Type"), Ec8Type);
    form->addRow(QStringLiteral("Ground"), Ground);
    form->addRow(QStringLiteral("ag (g)"), Ag);
    form->addRow(new QLabel(QStringLiteral("ξ = 100 ζ %"), page));
    return page;
}

QWidget* SpectrumWindow::MakeTablePage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    TablePath = new QLineEdit(page);
    TablePath->setObjectName(QStringLiteral("TablePath"));
    BrowseButton = new QPushButton(QStringLiteral("Browse…"), page);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    form->addRow(QStringLiteral("File"), TablePath);
    form->addRow(QString(), BrowseButton);
    return page;
}

QFileDialog* SpectrumWindow::TableDialog() {
    if (!tableDialog_) {
        tableDialog_ = new QFileDialog(this);
        tableDialog_->setObjectName(QStringLiteral("SpectrumTableDialog"));
        tableDialog_->setOption(QFileDialog::DontUseNativeDialog);
        tableDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        tableDialog_->setFileMode(QFileDialog::ExistingFile);
        tableDialog_->setNameFilters(
            {QStringLiteral("Spectrum tables (*.txt *.csv *.dat)"), QStringLiteral("All files (*)")});
    }
    return tableDialog_;
}

void SpectrumWindow::FillAlphaMax() {
    const auto intensity = static_cast<SeismicIntensity>(Intensity->currentData().toInt());
    const auto level = static_cast<EarthquakeLevel>(Level->currentData().toInt());
    AlphaMax->setText(FixedText(Gb50011AlphaMax(intensity, level), kTableDecimals, Separator()));
}

void SpectrumWindow::FillTg() {
    const auto site = static_cast<SiteClass>(Site->currentData().toInt());
    const auto level = static_cast<EarthquakeLevel>(Level->currentData().toInt());
    Tg->setText(
        FixedText(Gb50011Tg(DesignGroup->currentData().toInt(), site, level), kTableDecimals, Separator()));
}

Real SpectrumWindow::Read(const QLineEdit* field, const QString& label) const {
    try {
        return ParseReal(field->text().toStdString(), Separator());
    } catch (const Error& e) {
        // The field's name in front: the same message could come from any of them.
        throw Error(label.toStdString() + ": " + e.what());
    }
}

SpectrumWindow::Setting SpectrumWindow::ReadSetting() const {
    ResponseSpectrumOptions options;
    options.Damping = Read(Damping, Utf8(kDampingLabel));
    options.Gravity = Read(Gravity, Utf8(kGravityLabel));
    options.Scale = Read(Scale, Utf8(kScaleLabel));
    options.Combination = static_cast<ModalCombination>(Combination->currentData().toInt());
    switch (Kind->currentIndex()) {
    case kAsce7:
        return {Spectrum(Asce7Parameters{Read(Sds, QStringLiteral("SDS")), Read(Sd1, QStringLiteral("SD1")),
                                         Read(Tl, QStringLiteral("TL"))}),
                options};
    case kEc8: {
        Ec8Parameters p;
        p.Type = static_cast<Ec8SpectrumType>(Ec8Type->currentData().toInt());
        p.Ground = static_cast<GroundType>(Ground->currentData().toInt());
        p.Ag = Read(Ag, QStringLiteral("ag"));
        // One damping ratio for the building: the spectrum's in percent, the combination's as a ratio.
        p.Damping = Store(100.0L * options.Damping);
        return {Spectrum(p), options};
    }
    case kTable: {
        const std::string path = TablePath->text().toStdString();
        if (path.empty())
            throw Error("Choose the file of the spectrum table first");
        return {MakeSpectrum(SpectrumTableFile{path}, ReadSpectrumTableFile), options};
    }
    default: {
        Gb50011Parameters p;
        p.AlphaMax = Read(AlphaMax, QStringLiteral("αmax"));
        p.Tg = Read(Tg, QStringLiteral("Tg"));
        p.Damping = options.Damping;
        return {Spectrum(p), options};
    }
    }
}

ResponseSpectrumResult SpectrumWindow::Compute(const Setting& setting) const {
    const AnalysisState& s = Unit1::State;
    return ComputeResponseSpectrum(s, ComputeModalProperties(s), setting.spectrum, setting.options);
}

void SpectrumWindow::Apply() {
    // Everything is read and computed before anything changes.
    Setting setting = ReadSetting();
    if (!form_.ResultsCurrent())
        throw Error(kNoResults);
    const ResponseSpectrumResult result = Compute(setting);
    applied_.emplace(std::move(setting));
    ShowResult(result, applied_->spectrum);
}

void SpectrumWindow::Refresh() {
    if (!form_.ResultsCurrent() || !applied_) {
        ShowNoResults(QString::fromLatin1(kNoCurrentResults));
        return;
    }
    ShowResult(Compute(*applied_), applied_->spectrum);
}

void SpectrumWindow::ClearFigures(const QString& why) {
    shown_.reset();
    BaseShear->clear();
    SpectrumPlot->ShowNothing(why);
    ShearPlot->ShowNothing(why);
}

std::string SpectrumWindow::Csv() const { return StoreyResponseCsv(*shown_); }

void SpectrumWindow::ShowResult(const ResponseSpectrumResult& result, const Spectrum& spectrum) {
    const char sep = Separator();
    const auto fixed = [sep](double v, int decimals) { return FixedText(v, decimals, sep); };
    QList<QStringList> rows;
    QVector<double> shears;
    for (int i = 1; i <= result.Storeys; ++i) {
        rows << QStringList{QString::number(i), fixed(result.Force[i], kForceDecimals),
                            fixed(result.Shear[i], kForceDecimals),
                            fixed(result.Displacement[i], kDisplacementDecimals),
                            fixed(result.Drift[i], kDisplacementDecimals)};
        shears << result.Shear[i];
    }
    Table->SetContents({QStringLiteral("Storey"), QStringLiteral("Force"), QStringLiteral("Shear"),
                        QStringLiteral("Displacement"), QStringLiteral("Drift")},
                       rows);
    BaseShear->setText(fixed(result.BaseShear, kForceDecimals));
    Summary->setText(QStringLiteral("%1 (%2), %3 combination of %4 modes, ζ %5, g %6, scale %7")
                         .arg(FromView(spectrum.Code()), QString::fromStdString(result.SpectrumDescription),
                              FromView(CombinationName(result.Options.Combination)))
                         .arg(result.Modes.size())
                         .arg(QString::fromStdString(FormatShortest(result.Options.Damping)),
                              QString::fromStdString(FormatShortest(result.Options.Gravity)),
                              QString::fromStdString(FormatShortest(result.Options.Scale))));

    // The curve as the spectrum gives it, times the scale, and every mode where the analysis read it.
    const double scale = result.Options.Scale;
    double longest = 0.0;
    QVector<SpectrumChart::Point> modes;
    for (const ModeResponse& m : result.Modes) {
        modes.push_back({m.Period, m.SpectralValue * scale});
        longest = std::max(longest, m.Period);
    }
    const double end = std::min(std::max(kShortestPlot, kPlotBeyond * longest), spectrum.MaxPeriod());
    QVector<SpectrumChart::Point> curve;
    for (int k = 0; k <= kCurvePoints; ++k) {
        const double period = end * k / kCurvePoints;
        curve.push_back({period, spectrum.Evaluate(period) * scale});
    }
    SpectrumPlot->SetDecimalSeparator(sep);
    SpectrumPlot->SetSpectrum(curve, modes);
    ShearPlot->SetDecimalSeparator(sep);
    ShearPlot->SetShears(shears);
    shown_ = result;
}

void SpectrumWindow::BrowseTable() {
    if (const std::optional<QString> path = ui::RunFileDialog(*TableDialog()))
        TablePath->setText(*path);
}

} // namespace modeshape
