// The Response History window: the user picks a ground-motion record (its file, format, units, scale and,
// for accelerations alone, their step) and one damping ratio for every mode, and sees the last
// calculation's response to it: the ground acceleration, the roof displacement and the base shear over
// time, the envelopes over the height, the peak and envelope tables, and the building's deformed shape
// animated under the record (play, pause, speed, a slider to any time, a jump to the peak).
#pragma once

#include "AnalysisWindow.h"
#include "HistoryViews.h"
#include "analysis/Analyze.h"
#include "files/GroundMotionFile.h"

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;

namespace modeshape {

class HistoryWindow : public AnalysisWindow {
    Q_OBJECT
public:
    // A window of its own, owned by `form`; it starts with no record, in g, scale 1, 5 % damping in every
    // mode.
    explicit HistoryWindow(TForm1& form);

    // The "Apply" button (Enter in a field does the same): reads the record and the damping and computes
    // the response. A field that is not valid or a record that cannot be read is reported and nothing
    // changes.
    void Apply();
    // After a Calc: the response to the record last applied, or that there are no current results.
    void Refresh() override;
    // The "Browse…" button: picks the record file.
    void Browse();

    // The animation: Play starts the timer, Pause stops it; each tick moves on by the tick's time times
    // the speed, and stops at the end of the record.
    void Play();
    void Pause();
    void Tick();
    // The kept sample the drawing shows (0 = time 0), within the kept series.
    void ShowSample(int sample);
    int Sample() const { return sample_; }
    double SampleTime() const;
    // Shows the kept sample nearest the time of the peak roof displacement.
    void JumpToPeak();
    // Asks for a file name and saves the drawing of the moment on show, with its time and scale, as an
    // SVG document or a PNG picture (by the name's suffix, else the chosen filter).
    void ExportFrame();
    // Asks for a file name and saves the peak table as CSV.
    void SavePeaksCsv();

    const std::optional<HistoryResult>& Shown() const { return shown_; }
    // The record file, how it is read and the damping of the response on show; nullopt while none is.
    struct Applied {
        std::string path;
        RecordOptions options;
        HistoryDamping damping;
    };
    std::optional<Applied> AppliedRecord() const {
        if (!shown_ || !applied_)
            return std::nullopt;
        return Applied{applied_->path, applied_->options, applied_->damping};
    }

    QLineEdit* RecordPath = nullptr;
    QPushButton* BrowseButton = nullptr;
    QComboBox* Format = nullptr;
    QComboBox* Unit = nullptr;
    QLineEdit* Scale = nullptr;
    QLineEdit* Step = nullptr;
    // One ratio for every mode, one per mode (longest period first) or Rayleigh damping fixed by the
    // ratios of two modes; the ratios are separated by blanks or semicolons.
    QComboBox* DampingKind = nullptr;
    QLineEdit* Damping = nullptr;
    QLineEdit* RayleighModes = nullptr;
    QPushButton* ApplyButton = nullptr;
    QTabWidget* Views = nullptr;
    TimeCurveChart* GroundPlot = nullptr;
    TimeCurveChart* RoofPlot = nullptr;
    TimeCurveChart* BaseShearPlot = nullptr;
    EnvelopeChart* DisplacementEnvelope = nullptr;
    EnvelopeChart* DriftEnvelope = nullptr;
    EnvelopeChart* ShearEnvelope = nullptr;
    ShapeView* Drawing = nullptr;
    QLabel* DrawingScale = nullptr;
    QLabel* TimeLabel = nullptr;
    QSlider* TimeSlider = nullptr;
    QPushButton* PlayButton = nullptr;
    QComboBox* Speed = nullptr;
    QPushButton* PeakButton = nullptr;
    QPushButton* SavePeaksButton = nullptr;
    QPushButton* ExportButton = nullptr;
    // One row: the record's peaks and their times. The window's Table holds the envelopes.
    ResultTable* PeakTable = nullptr;
    QTimer* Timer = nullptr;
    QFileDialog* RecordDialog();
    QFileDialog* PeaksDialog();
    QFileDialog* FrameDialog();

    // The animation's tick, ms; the kept series holds at most kAnimationSamples samples.
    static constexpr int kTickMs = 40;
    static constexpr int kAnimationSamples = 5000;

protected:
    // A closed window plays on to no one: the animation stops.
    void hideEvent(QHideEvent* event) override;
    bool HasFigures() const override { return shown_.has_value(); }
    std::string Csv() const override;
    void ClearFigures(const QString& why) override;

private:
    struct Setting {
        std::string path;
        RecordOptions options;
        HistoryDamping damping;
    };

    QWidget* MakeParameters();
    QWidget* MakeAnimation();
    QWidget* MakeViews();
    Real Read(const QString& text, const QString& label) const;
    // The numbers of a field, separated by blanks or semicolons.
    std::vector<Real> ReadList(const QLineEdit* field, const QString& label) const;
    HistoryDamping ReadDamping() const;
    Setting ReadSetting() const;
    HistoryResult Compute(const Setting& setting) const;
    // What an exported frame says of itself: the time and the scale.
    QString FrameCaption() const;
    void ShowResult(HistoryResult result);

    std::optional<Setting> applied_;
    std::optional<HistoryResult> shown_;
    int sample_ = 0;
    double carried_ = 0.0; // samples of animation time not yet shown
    QFileDialog* recordDialog_ = nullptr;
    QFileDialog* peaksDialog_ = nullptr;
    QFileDialog* frameDialog_ = nullptr;
};

} // namespace modeshape
