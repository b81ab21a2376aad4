#include "HistoryWindow.h"

#include "PainterCanvas.h"
#include "ResultTable.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "Widgets.h"
#include "analysis/Tables.h"
#include "files/AtomicSave.h"
#include "files/ResultTables.h"
#include "numeric/Conversions.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <thread>

namespace modeshape {

namespace {

const char* const kScaleLabel = "Scale";
const char* const kStepLabel = "Step dt (s)";
const char* const kDampingLabel = "Damping ratio ζ";
const char* const kRayleighLabel = "Rayleigh modes";

const AccelerationUnit kUnits[] = {AccelerationUnit::G, AccelerationUnit::MetrePerSecond2,
                                   AccelerationUnit::CentimetrePerSecond2, AccelerationUnit::InchPerSecond2,
                                   AccelerationUnit::FootPerSecond2};
const double kSpeeds[] = {0.1, 0.25, 0.5, 1.0, 2.0};
constexpr int kNormalSpeed = 3;
constexpr int kNarrowChart = 120;

const QString kSvgFilter = QStringLiteral("SVG image (*.svg)");
const QString kPngFilter = QStringLiteral("PNG image (*.png)");

QString Utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

HistoryWindow::HistoryWindow(TForm1& form)
    : AnalysisWindow(form, "HistoryWindow", QStringLiteral("Response History"), "HistoryCsvDialog",
                     QStringLiteral("Save the Response History Envelopes as CSV")) {
    PeakTable = new ResultTable(this);
    PeakTable->setObjectName(QStringLiteral("PeakTable"));
    connect(PeakTable, &ResultTable::CopyRequested, this, [this] {
        ui::Guarded([this] {
            if (!HasFigures())
                throw Error(kNoResults);
            PeakTable->Copy();
        });
    });
    SavePeaksButton = new QPushButton(QStringLiteral("Save Peaks as CSV…"), this);
    SavePeaksButton->setObjectName(QStringLiteral("SavePeaksButton"));
    ui::ConnectGuarded(SavePeaksButton, &QPushButton::clicked, this, &HistoryWindow::SavePeaksCsv);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("AnimationTimer"));
    Timer->setInterval(kTickMs);
    connect(Timer, &QTimer::timeout, this, &HistoryWindow::Tick);

    auto* results = new QVBoxLayout;
    results->addWidget(Summary);
    auto* middle = new QHBoxLayout;
    middle->addWidget(MakeAnimation());
    middle->addWidget(MakeViews(), 1);
    results->addLayout(middle, 1);
    QBoxLayout* buttons = ButtonRow();
    buttons->addWidget(SavePeaksButton);
    results->addLayout(buttons);
    auto* columns = new QHBoxLayout;
    columns->addWidget(MakeParameters());
    columns->addLayout(results, 1);
    SetScrolledLayout(columns);
    resize(1100, 680);

    ui::ConnectGuarded(ApplyButton, &QPushButton::clicked, this, &HistoryWindow::Apply);
    for (QLineEdit* field : {RecordPath, Scale, Step, Damping, RayleighModes})
        ui::ConnectGuarded(field, &QLineEdit::returnPressed, this, &HistoryWindow::Apply);
    ui::ConnectGuarded(BrowseButton, &QPushButton::clicked, this, &HistoryWindow::Browse);
    connect(PlayButton, &QPushButton::clicked, this, [this] { Timer->isActive() ? Pause() : Play(); });
    connect(TimeSlider, &QSlider::valueChanged, this, &HistoryWindow::ShowSample);
    connect(PeakButton, &QPushButton::clicked, this, &HistoryWindow::JumpToPeak);
    ui::ConnectGuarded(ExportButton, &QPushButton::clicked, this, &HistoryWindow::ExportFrame);
    Follow();
}

QWidget* HistoryWindow::MakeParameters() {
    auto* box = new QGroupBox(QStringLiteral("Record"), this);
    box->setObjectName(QStringLiteral("Parameters"));
    auto* column = new QVBoxLayout(box);
    auto* form = new QFormLayout;
    column->addLayout(form);
    column->addStretch();
    RecordPath = new QLineEdit(box);
    RecordPath->setObjectName(QStringLiteral("RecordPath"));
    RecordPath->setMinimumWidth(100);
    form->addRow(QStringLiteral("File"), RecordPath);
    BrowseButton = new QPushButton(QStringLiteral("Browse…"), box);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    form->addRow(QString(), BrowseButton);
    Format = new QComboBox(box);
    Format->setObjectName(QStringLiteral("Format"));
    Format->addItem(QStringLiteral("Detected"), static_cast<int>(RecordFormat::Detect));
    Format->addItem(QStringLiteral("PEER AT2"), static_cast<int>(RecordFormat::At2));
    Format->addItem(QStringLiteral("Time, acceleration"), static_cast<int>(RecordFormat::TimeAcceleration));
    Format->addItem(QStringLiteral("Accelerations at dt"), static_cast<int>(RecordFormat::Acceleration));
    form->addRow(QStringLiteral("Format"), Format);
    Unit = new QComboBox(box);
    Unit->setObjectName(QStringLiteral("Unit"));
    for (const AccelerationUnit unit : kUnits) {
        const std::string_view name = AccelerationUnitName(unit);
        Unit->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                      static_cast<int>(unit));
    }
    Unit->setToolTip(QStringLiteral("The unit of the record's values; an AT2 file is in g"));
    form->addRow(QStringLiteral("Unit"), Unit);
    Scale = new QLineEdit(FixedText(1.0, 0, Separator()), box);
    Scale->setObjectName(QStringLiteral("Scale"));
    form->addRow(Utf8(kScaleLabel), Scale);
    Step = new QLineEdit(box);
    Step->setObjectName(QStringLiteral("Step"));
    Step->setToolTip(QStringLiteral("For a file of accelerations only"));
    form->addRow(Utf8(kStepLabel), Step);
    DampingKind = new QComboBox(box);
    DampingKind->setObjectName(QStringLiteral("DampingKind"));
    DampingKind->addItem(QStringLiteral("Every mode"), static_cast<int>(modeshape::DampingKind::Uniform));
    DampingKind->addItem(QStringLiteral("Per mode"), static_cast<int>(modeshape::DampingKind::PerMode));
    DampingKind->addItem(QStringLiteral("Rayleigh"), static_cast<int>(modeshape::DampingKind::Rayleigh));
    form->addRow(QStringLiteral("Damping"), DampingKind);
    Damping = new QLineEdit(FixedText(0.05, 2, Separator()), box);
    Damping->setObjectName(QStringLiteral("Damping"));
    Damping->setToolTip(
        QStringLiteral("One ratio for every mode; per mode, one for each mode, longest period "
                       "first; Rayleigh, the ratios of its two modes"));
    form->addRow(Utf8(kDampingLabel), Damping);
    RayleighModes = new QLineEdit(QStringLiteral("1 2"), box);
    RayleighModes->setObjectName(QStringLiteral("RayleighModes"));
    RayleighModes->setToolTip(QStringLiteral("The two modes whose ratios fix Rayleigh damping; 1 is the "
                                             "longest period"));
    form->addRow(Utf8(kRayleighLabel), RayleighModes);
    const auto enable = [this] {
        RayleighModes->setEnabled(DampingKind->currentData().toInt() ==
                                  static_cast<int>(modeshape::DampingKind::Rayleigh));
    };
    connect(DampingKind, &QComboBox::currentIndexChanged, this, enable);
    enable();
    ApplyButton = new QPushButton(QStringLiteral("Apply"), box);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setDefault(true);
    form->addRow(ApplyButton);
    return box;
}

QWidget* HistoryWindow::MakeAnimation() {
    auto* box = new QGroupBox(QStringLiteral("Building"), this);
    box->setObjectName(QStringLiteral("Animation"));
    auto* column = new QVBoxLayout(box);
    Drawing = new ShapeView(box);
    Drawing->setObjectName(QStringLiteral("Drawing"));
    DrawingScale = new QLabel(box);
    DrawingScale->setObjectName(QStringLiteral("DrawingScale"));
    TimeLabel = new QLabel(box);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    TimeSlider = new QSlider(Qt::Horizontal, box);
    TimeSlider->setObjectName(QStringLiteral("TimeSlider"));
    TimeSlider->setRange(0, 0);
    PlayButton = new QPushButton(QStringLiteral("Play"), box);
    PlayButton->setObjectName(QStringLiteral("PlayButton"));
    Speed = new QComboBox(box);
    Speed->setObjectName(QStringLiteral("Speed"));
    for (const double speed : kSpeeds)
        Speed->addItem(QString::fromStdString(FormatShortest(speed))
                               .replace(QLatin1Char('.'), QLatin1Char(Separator())) +
                           QStringLiteral(" ×"),
                       speed);
    Speed->setCurrentIndex(kNormalSpeed);
    Speed->setToolTip(QStringLiteral("Seconds of the record per second shown"));
    PeakButton = new QPushButton(QStringLiteral("Go to Peak"), box);
    PeakButton->setObjectName(QStringLiteral("PeakButton"));
    PeakButton->setToolTip(QStringLiteral("The moment of the peak roof displacement"));
    column->addWidget(Drawing, 1);
    column->addWidget(DrawingScale);
    column->addWidget(TimeLabel);
    column->addWidget(TimeSlider);
    auto* controls = new QHBoxLayout;
    controls->addWidget(PlayButton);
    controls->addWidget(Speed);
    controls->addWidget(PeakButton);
    column->addLayout(controls);
    ExportButton = new QPushButton(QStringLiteral("Export Frame…"), box);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    column->addWidget(ExportButton);
    return box;
}

QWidget* HistoryWindow::MakeViews() {
    Views = new QTabWidget(this);
    Views->setObjectName(QStringLiteral("Views"));
    const auto curve = [this](const char* name) {
        auto* chart = new TimeCurveChart(this);
        chart->setObjectName(QString::fromLatin1(name));
        return chart;
    };
    GroundPlot = curve("GroundPlot");
    RoofPlot = curve("RoofPlot");
    BaseShearPlot = curve("BaseShearPlot");
    auto* series = new QWidget(Views);
    auto* seriesLayout = new QVBoxLayout(series);
    for (Chart* chart : std::initializer_list<Chart*>{GroundPlot, RoofPlot, BaseShearPlot})
        seriesLayout->addWidget(chart);
    Views->addTab(series, QStringLiteral("Over time"));

    const auto envelope = [this](const char* name, EnvelopeShape shape) {
        auto* chart = new EnvelopeChart(this, shape);
        chart->setObjectName(QString::fromLatin1(name));
        chart->setMinimumWidth(kNarrowChart);
        return chart;
    };
    DisplacementEnvelope = envelope("DisplacementEnvelope", EnvelopeShape::Levels);
    DriftEnvelope = envelope("DriftEnvelope", EnvelopeShape::Storeys);
    ShearEnvelope = envelope("ShearEnvelope", EnvelopeShape::Storeys);
    auto* envelopes = new QWidget(Views);
    auto* envelopeLayout = new QHBoxLayout(envelopes);
    for (Chart* chart : std::initializer_list<Chart*>{DisplacementEnvelope, DriftEnvelope, ShearEnvelope})
        envelopeLayout->addWidget(chart);
    Views->addTab(envelopes, QStringLiteral("Envelopes (peaks over the height)"));

    auto* tables = new QWidget(Views);
    auto* tableLayout = new QVBoxLayout(tables);
    tableLayout->addWidget(new QLabel(QStringLiteral("Peaks"), tables));
    // The one record's row and a scroll bar: the envelopes get the rest.
    PeakTable->setMaximumHeight(3 * PeakTable->verticalHeader()->defaultSectionSize() +
                                PeakTable->horizontalScrollBar()->sizeHint().height());
    tableLayout->addWidget(PeakTable);
    tableLayout->addWidget(new QLabel(QStringLiteral("Envelopes"), tables));
    tableLayout->addWidget(Table, 1);
    Views->addTab(tables, QStringLiteral("Tables"));
    return Views;
}

QFileDialog* HistoryWindow::RecordDialog() {
    if (!recordDialog_) {
        recordDialog_ = ui::MakeFileDialog(
            this, "HistoryRecordDialog", QFileDialog::AcceptOpen,
            {QStringLiteral("Ground-motion records (*.at2 *.AT2 *.txt *.csv *.dat)"), ui::AllFilesFilter()},
            QString(), ui::FileDialogKind::ExistingFile);
        recordDialog_->setWindowTitle(QStringLiteral("Open a Ground-Motion Record"));
    }
    return recordDialog_;
}

QFileDialog* HistoryWindow::PeaksDialog() {
    if (!peaksDialog_) {
        peaksDialog_ = ui::MakeFileDialog(this, "HistoryPeaksDialog", QFileDialog::AcceptSave,
                                          {QStringLiteral("CSV (*.csv)")}, QStringLiteral("csv"),
                                          ui::FileDialogKind::AskBeforeReplacing);
        peaksDialog_->setWindowTitle(QStringLiteral("Save the Response History Peaks as CSV"));
    }
    return peaksDialog_;
}

QFileDialog* HistoryWindow::FrameDialog() {
    if (!frameDialog_) {
        frameDialog_ = ui::MakeFileDialog(this, "HistoryFrameDialog", QFileDialog::AcceptSave,
                                          {kSvgFilter, kPngFilter}, QStringLiteral("svg"));
        frameDialog_->setWindowTitle(QStringLiteral("Export the Frame of the Building under the Record"));
        connect(frameDialog_, &QFileDialog::filterSelected, frameDialog_, [this](const QString& filter) {
            frameDialog_->setDefaultSuffix(filter == kPngFilter ? QStringLiteral("png")
                                                                : QStringLiteral("svg"));
        });
    }
    return frameDialog_;
}

QString HistoryWindow::FrameCaption() const {
    return TimeLabel->text().section(QStringLiteral(" of "), 0, 0) + QStringLiteral(", ") +
           QString::number(Drawing->PixelsPerUnit()).replace(QLatin1Char('.'), QLatin1Char(Separator())) +
           QStringLiteral(" px per ") + QString::fromStdString(Units()(Quantity::Length));
}

void HistoryWindow::ExportFrame() {
    if (!HasFigures())
        throw Error(kNoResults);
    const std::optional<QString> chosen = ui::RunFileDialog(*FrameDialog());
    if (!chosen)
        return;
    QString path = *chosen;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        path += FrameDialog()->selectedNameFilter() == kPngFilter ? QStringLiteral(".png")
                                                                  : QStringLiteral(".svg");
    else if (suffix != QLatin1String("svg") && suffix != QLatin1String("png"))
        throw Error("The frame is exported as .svg or .png, not ." + suffix.toStdString());
    const std::string caption = FrameCaption().toStdString();
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        SaveFileAtomically(path.toStdString(),
                           DeformedShapeSvg(Drawing->Displacements(), Drawing->PixelsPerUnit(), caption));
        return;
    }
    // Two pixels per drawing pixel, so that the picture is as sharp as the SVG at twice the size.
    QImage image(QSize(kPlotWidth, kPlotHeight) * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, kPlotWidth, kPlotHeight);
        DrawDeformedShapeFrame(canvas, Drawing->Displacements(), Drawing->PixelsPerUnit(), caption);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Error("Cannot encode the picture as PNG");
    SaveFileAtomically(path.toStdString(), bytes.toStdString());
}

void HistoryWindow::Browse() {
    if (const std::optional<QString> path = ui::RunFileDialog(*RecordDialog()))
        RecordPath->setText(*path);
}

Real HistoryWindow::Read(const QString& text, const QString& label) const {
    try {
        return ParseReal(text.toStdString(), Separator());
    } catch (const Error& e) {
        // The field's name in front: the same message could come from any of them.
        throw Error(label.toStdString() + ": " + e.what());
    }
}

std::vector<Real> HistoryWindow::ReadList(const QLineEdit* field, const QString& label) const {
    std::vector<Real> values;
    for (const QString& part :
         field->text().split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts))
        values.push_back(Read(part, label));
    if (values.empty())
        values.push_back(Read(QString(), label)); // its message for an empty field
    return values;
}

HistoryDamping HistoryWindow::ReadDamping() const {
    HistoryDamping damping;
    damping.Kind = static_cast<modeshape::DampingKind>(DampingKind->currentData().toInt());
    damping.Ratios = ReadList(Damping, Utf8(kDampingLabel));
    if (damping.Kind == modeshape::DampingKind::Rayleigh) {
        const std::vector<Real> modes = ReadList(RayleighModes, Utf8(kRayleighLabel));
        if (modes.size() != 2 || std::any_of(modes.begin(), modes.end(), [](Real m) {
                return !(m >= 1.0 && m <= MaxStoreys) || m != std::floor(m);
            }))
            throw Error(std::string(kRayleighLabel) + ": two mode numbers, such as 1 2");
        damping.RayleighModes = {static_cast<int>(modes[0]), static_cast<int>(modes[1])};
    }
    return damping;
}

HistoryWindow::Setting HistoryWindow::ReadSetting() const {
    Setting setting;
    setting.path = RecordPath->text().toStdString();
    if (setting.path.empty())
        throw Error("Choose the file of the ground-motion record first");
    setting.options.Format = static_cast<RecordFormat>(Format->currentData().toInt());
    setting.options.Unit = static_cast<AccelerationUnit>(Unit->currentData().toInt());
    setting.options.Scale = Read(Scale->text(), Utf8(kScaleLabel));
    if (!Step->text().trimmed().isEmpty())
        setting.options.Step = Read(Step->text(), Utf8(kStepLabel));
    setting.damping = ReadDamping();
    return setting;
}

HistoryResult HistoryWindow::Compute(const Setting& setting) const {
    const AnalysisResult& results = *form_.Study().Results();
    HistoryRequest request;
    request.Records.push_back(ReadGroundMotion(setting.path, setting.options, results.Model().Units()));
    request.Damping = setting.damping;
    request.Threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // The animation needs no more samples than a screen can tell apart over the slider.
    const auto steps = static_cast<int>(request.Records.front().Acceleration.size());
    request.Series = {true, std::max(1, (steps + kAnimationSamples - 1) / kAnimationSamples)};
    AnalysisRequest analyses;
    analyses.History = &request;
    return Analyze(results, analyses).History().at(0);
}

void HistoryWindow::Apply() {
    Setting setting = ReadSetting();
    if (!form_.Study().ResultsCurrent())
        throw Error(kNoResults);
    HistoryResult result = Compute(setting);
    applied_.emplace(std::move(setting));
    ShowResult(std::move(result));
}

void HistoryWindow::Refresh() {
    if (!form_.Study().ResultsCurrent()) {
        ShowNoResults(QString::fromLatin1(kNoCurrentResults));
        return;
    }
    if (!applied_) {
        ShowNoResults(QStringLiteral("Choose a ground-motion record and press Apply."));
        return;
    }
    ShowResult(Compute(*applied_));
}

void HistoryWindow::ClearFigures(const QString& why) {
    Pause();
    shown_.reset();
    sample_ = 0;
    carried_ = 0.0;
    PeakTable->ClearRows();
    for (Chart* chart : std::initializer_list<Chart*>{GroundPlot, RoofPlot, BaseShearPlot,
                                                      DisplacementEnvelope, DriftEnvelope, ShearEnvelope})
        chart->ShowNothing(why);
    {
        const QSignalBlocker block(TimeSlider);
        TimeSlider->setRange(0, 0);
    }
    Drawing->SetShape({}, 1.0);
    DrawingScale->clear();
    TimeLabel->clear();
}

std::string HistoryWindow::Csv() const { return TableCsv(HistoryEnvelopeTable(*shown_), ResultUnits()); }

void HistoryWindow::SavePeaksCsv() {
    if (!HasFigures())
        throw Error(kNoResults);
    if (const std::optional<QString> path = ui::RunFileDialog(*PeaksDialog()))
        SaveFileAtomically(path->toStdString(), TableCsv(HistoryPeakTable({&*shown_, 1}), ResultUnits()));
}

void HistoryWindow::ShowResult(HistoryResult result) {
    Pause();
    const char sep = Separator();
    const UnitLookup units = Units();
    const auto unit = [&](Quantity q) { return QString::fromStdString(units(q)); };
    const auto shortest = [sep](double v) {
        return QString::fromStdString(FormatShortest(v)).replace(QLatin1Char('.'), QLatin1Char(sep));
    };
    shown_ = std::move(result);
    const HistoryResult& r = *shown_;
    const HistorySeries& series = *r.Series;
    Table->SetTable(HistoryEnvelopeTable(r), sep, units);
    PeakTable->SetTable(HistoryPeakTable({&r, 1}), sep, units);
    // The ratios Rayleigh damping gives are not round: four decimals show them.
    QStringList ratios;
    for (const Real ratio : r.ModalDamping)
        ratios << FixedText(ratio, 4, sep);
    const bool uniform = applied_->damping.Kind == modeshape::DampingKind::Uniform;
    const QString damping =
        uniform
            ? QStringLiteral("damping ratio %1 in every mode").arg(shortest(applied_->damping.Ratios.at(0)))
            : QStringLiteral("damping ratios %1 (longest period first)")
                  .arg(ratios.join(QStringLiteral("; ")));
    Summary->setText(
        QStringLiteral("%1: %2 samples at dt = %3 s; %4. Peak base shear %5 %6 at %7 s, peak roof "
                       "displacement %8 %9 at %10 s.")
            .arg(QString::fromStdString(r.Record))
            .arg(r.Steps)
            .arg(shortest(r.Step), damping)
            .arg(FixedText(r.BaseShear.Value, kForceDecimals, sep), unit(Quantity::Force))
            .arg(FixedText(r.BaseShear.Time, 2, sep))
            .arg(FixedText(r.RoofDisplacement.Value, 6, sep), unit(Quantity::Length))
            .arg(FixedText(r.RoofDisplacement.Time, 2, sep)));

    // Three charts stacked leave little height for a title up the side: the response is named along
    // the time axis, its unit up the side.
    const auto curve = [&](TimeCurveChart* chart, HistoryCurve which, const QString& name, Quantity q) {
        chart->SetLabels(QStringLiteral("%1 (%2) over time (s)").arg(name, unit(q)), unit(q), {});
        chart->SetDecimalSeparator(sep);
        chart->SetCurve(HistoryTimeSeries(r, which));
    };
    curve(GroundPlot, HistoryCurve::GroundAcceleration, QStringLiteral("Ground acceleration"),
          Quantity::Acceleration);
    curve(RoofPlot, HistoryCurve::RoofDisplacement, QStringLiteral("Roof displacement"), Quantity::Length);
    curve(BaseShearPlot, HistoryCurve::BaseShear, QStringLiteral("Base shear"), Quantity::Force);
    const auto envelope = [&](EnvelopeChart* chart, HistoryQuantity q, const QString& title) {
        chart->SetLabels(title, QStringLiteral("Storey"), {});
        chart->SetDecimalSeparator(sep);
        chart->SetValues(HistoryEnvelopeValues(r, q));
    };
    envelope(DisplacementEnvelope, HistoryQuantity::Displacement,
             QStringLiteral("Displacement (%1)").arg(unit(Quantity::Length)));
    envelope(DriftEnvelope, HistoryQuantity::Drift, QStringLiteral("Drift (%1)").arg(unit(Quantity::Length)));
    envelope(ShearEnvelope, HistoryQuantity::Shear, QStringLiteral("Shear (%1)").arg(unit(Quantity::Force)));

    const std::vector<double> peaks = HistoryEnvelopeValues(r, HistoryQuantity::Displacement);
    const double scale = ShapeScale(*std::max_element(peaks.begin(), peaks.end()));
    DrawingScale->setText(
        QStringLiteral("Displacements drawn at %1 px per %2").arg(shortest(scale), unit(Quantity::Length)));
    {
        const QSignalBlocker block(TimeSlider);
        TimeSlider->setRange(0, series.Samples() - 1);
    }
    Drawing->SetShape({}, scale);
    ShowSample(std::clamp(sample_, 0, series.Samples() - 1));
}

double HistoryWindow::SampleTime() const { return shown_ ? sample_ * shown_->Series->Step : 0.0; }

void HistoryWindow::ShowSample(int sample) {
    if (!shown_)
        return;
    const HistorySeries& series = *shown_->Series;
    sample_ = std::clamp(sample, 0, series.Samples() - 1);
    std::vector<double> displacements;
    for (int i = 1; i <= shown_->Storeys; ++i)
        displacements.push_back(series.At(HistoryQuantity::Displacement, sample_, i));
    Drawing->SetShape(std::move(displacements), Drawing->PixelsPerUnit());
    const double t = SampleTime();
    TimeLabel->setText(QStringLiteral("t = %1 s of %2 s")
                           .arg(FixedText(t, 2, Separator()),
                                FixedText((series.Samples() - 1) * series.Step, 2, Separator())));
    for (TimeCurveChart* chart : {GroundPlot, RoofPlot, BaseShearPlot})
        chart->SetNow(t);
    if (TimeSlider->value() != sample_) {
        const QSignalBlocker block(TimeSlider);
        TimeSlider->setValue(sample_);
    }
}

void HistoryWindow::JumpToPeak() {
    if (!shown_)
        return;
    Pause();
    ShowSample(static_cast<int>(std::lround(shown_->RoofDisplacement.Time / shown_->Series->Step)));
}

void HistoryWindow::Play() {
    if (!shown_)
        return;
    // From the start again once the end is reached.
    if (sample_ >= shown_->Series->Samples() - 1)
        ShowSample(0);
    carried_ = 0.0;
    Timer->start();
    PlayButton->setText(QStringLiteral("Pause"));
}

void HistoryWindow::Pause() {
    Timer->stop();
    PlayButton->setText(QStringLiteral("Play"));
}

void HistoryWindow::hideEvent(QHideEvent* event) {
    Pause();
    AnalysisWindow::hideEvent(event);
}

void HistoryWindow::Tick() {
    if (!shown_) {
        Pause();
        return;
    }
    const HistorySeries& series = *shown_->Series;
    carried_ += Speed->currentData().toDouble() * kTickMs / 1000.0 / series.Step;
    const double whole = std::floor(carried_);
    carried_ -= whole;
    ShowSample(sample_ + static_cast<int>(whole));
    if (sample_ >= series.Samples() - 1)
        Pause();
}

} // namespace modeshape
