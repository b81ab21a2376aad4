// File > Export Drawing and File > Export Mode Sheet: the drawing of the chosen mode, or every mode on one
// sheet, as an SVG document or a PNG picture.
#include "Unit1.h"

#include "PainterCanvas.h"
#include "UiSeam.h"
#include "files/AtomicSave.h"
#include "files/FilePaths.h"
#include "numeric/Error.h"
#include "plot/ModeSheet.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>

#include <functional>

namespace modeshape {

namespace {

const QString kSvgFilter = QStringLiteral("SVG image (*.svg)");
const QString kPngFilter = QStringLiteral("PNG image (*.png)");
// The sheet's PNG has two pixels per drawing pixel, marked as 192 dots per inch so that it prints at the
// size of the SVG.
constexpr int kSheetPixelRatio = 2;
constexpr int kSheetDotsPerMetre = 7559;

enum class ImageFormat { Svg, Png };

QFileDialog* MakeImageDialog(QWidget* parent, const char* name, const char* title) {
    QFileDialog* dialog = ui::MakeFileDialog(parent, name, QFileDialog::AcceptSave, {kSvgFilter, kPngFilter},
                                             QStringLiteral("svg"));
    dialog->setWindowTitle(QString::fromLatin1(title));
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        dialog->setDefaultSuffix(filter == kPngFilter ? QStringLiteral("png") : QStringLiteral("svg"));
    });
    return dialog;
}

struct ImageTarget {
    std::string path;
    ImageFormat format;
};

// The format follows the name's suffix; a name without one takes the chosen filter's suffix.
ImageTarget TargetFor(const QString& chosen, const QFileDialog& dialog) {
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return {chosen.toStdString(), ImageFormat::Svg};
    if (suffix == QLatin1String("png"))
        return {chosen.toStdString(), ImageFormat::Png};
    if (!suffix.isEmpty())
        throw Error("Cannot export to \"" + FullPath(chosen.toStdString()) +
                    "\": the name must end in .svg or .png");
    const bool png = dialog.selectedNameFilter() == kPngFilter;
    return {(chosen + (png ? QStringLiteral(".png") : QStringLiteral(".svg"))).toStdString(),
            png ? ImageFormat::Png : ImageFormat::Svg};
}

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Error("Cannot encode the picture as PNG");
    return bytes.toStdString();
}

// The modes of the session's results; refused without results.
const AnalysisState& RequireResults(const Session& session) {
    if (!session.Results())
        throw Error(kNoResultsToDraw);
    return session.Results()->Modes();
}

// Asks for a file through `dialog` and saves the picture in the format its name or filter chose; only the
// chosen format is drawn.
void ExportPicture(QFileDialog& dialog, const std::function<std::string()>& svg,
                   const std::function<QImage()>& png) {
    const std::optional<QString> chosen = ui::RunFileDialog(dialog);
    if (!chosen)
        return;
    const ImageTarget target = TargetFor(*chosen, dialog);
    SaveFileAtomically(target.path, target.format == ImageFormat::Svg ? svg() : PngBytes(png()));
}

} // namespace

QFileDialog* TForm1::SaveDialog3() {
    if (!saveDialog3_)
        saveDialog3_ = MakeImageDialog(this, "SaveDialog3", "Export the Drawing of the Mode");
    return saveDialog3_;
}

QFileDialog* TForm1::SaveDialog4() {
    if (!saveDialog4_)
        saveDialog4_ = MakeImageDialog(this, "SaveDialog4", "Export the Mode Sheet");
    return saveDialog4_;
}

void TForm1::N13Click() {
    const AnalysisState& s = RequireResults(session_);
    const int position = ComboBox1->currentIndex() + 1;
    if (position < 1 || position > s.CompleteStoreys())
        throw Error(kNoResultsToDraw);
    ExportPicture(
        *SaveDialog3(), [&] { return ModeDrawingSvg(s, position); },
        [&] {
            // The window's picture, pixel for pixel.
            QImage image(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
            image.fill(Qt::white);
            PixelCanvas canvas(reinterpret_cast<std::uint32_t*>(image.bits()), kPlotWidth, kPlotHeight,
                               static_cast<int>(image.bytesPerLine() / 4));
            DrawModeAt(canvas, s, position);
            return image;
        });
}

void TForm1::N14Click() {
    const AnalysisState& s = RequireResults(session_);
    ExportPicture(
        *SaveDialog4(), [&] { return ModeSheetSvg(s, separator_); },
        [&] {
            const SheetSize size = ModeSheetSize(s.CompleteStoreys());
            QImage image(QSize(size.width, size.height) * kSheetPixelRatio, QImage::Format_RGB32);
            image.setDevicePixelRatio(kSheetPixelRatio);
            image.setDotsPerMeterX(kSheetDotsPerMetre);
            image.setDotsPerMeterY(kSheetDotsPerMetre);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                PainterCanvas canvas(painter, size.width, size.height);
                DrawModeSheet(canvas, s, separator_);
            }
            return image;
        });
}

} // namespace modeshape
