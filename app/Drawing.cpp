// The drawing of the chosen mode and its animation: the pixel canvas at the designed resolution, a
// painter at a finer screen's.
#include "Unit1.h"

#include "PainterCanvas.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace modeshape {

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

void TForm1::N5Click() { Button3->click(); }

void TForm1::Paint(const std::function<void(Canvas&)>& draw) {
    const qreal ratio = Image1->devicePixelRatioF();
    if (ratio <= 1.0) {
        draw(Surface());
        ShowBitmap();
        return;
    }
    // The same geometry in logical pixels, painted at the screen's resolution.
    QImage image(QSize(kPlotWidth, kPlotHeight) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, kPlotWidth, kPlotHeight);
        draw(canvas);
    }
    Image1->setPixmap(QPixmap::fromImage(image));
}

} // namespace modeshape
