#include "Charts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace modeshape {

namespace {

constexpr int kLeftMargin = 56;
constexpr int kRightMargin = 14;
constexpr int kTopMargin = 12;
constexpr int kBottomMargin = 40;
constexpr int kTickLength = 4;
constexpr double kHeadroom = 1.1; // the largest value ends below the top of the plot area
constexpr int kCountedTicks = 12; // modes and storeys: each one numbered up to 12 of them

const QColor kBarColour(70, 110, 170);
const QColor kCurveColour(200, 30, 30);
const QColor kRequiredColour(0, 120, 0);
const QColor kGridColour(225, 225, 225);

// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` ticks over the span.
double TickStep(double span, int ticks, bool integers) {
    if (!(span > 0.0) || !std::isfinite(span))
        return 1.0;
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) {
            step = factor * power;
            break;
        }
    return integers ? std::max(1.0, std::round(step)) : step;
}

double Top(double largest) { return largest > 0.0 && std::isfinite(largest) ? largest * kHeadroom : 1.0; }

} // namespace

Chart::Chart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 160);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QRectF Chart::PlotArea() const {
    return QRectF(kLeftMargin, kTopMargin, std::max(1, width() - kLeftMargin - kRightMargin),
                  std::max(1, height() - kTopMargin - kBottomMargin));
}

QPointF Chart::Map(double x, double y) const {
    const QRectF area = PlotArea();
    const double fx = (x - x_.low) / (x_.high - x_.low);
    const double fy = (y - y_.low) / (y_.high - y_.low);
    return {area.left() + fx * area.width(), area.bottom() - fy * area.height()};
}

void Chart::ShowNothing(const QString& note) {
    hasData_ = false;
    note_ = note;
    update();
}

void Chart::SetHasData() {
    hasData_ = true;
    note_.clear();
    update();
}

void Chart::SetAxes(const Axis& x, const Axis& y) {
    x_ = x;
    y_ = y;
}

QString Chart::Number(double value) const {
    QString text = QString::number(value, 'g', 6);
    if (separator_ != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(separator_));
    return text;
}

void Chart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!hasData_) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, note_);
        return;
    }
    PaintAxes(painter);
    painter.save();
    painter.setClipRect(PlotArea().adjusted(-1, -1, 1, 1));
    PaintData(painter);
    painter.restore();
}

void Chart::PaintAxes(QPainter& painter) {
    const QRectF area = PlotArea();
    const QFontMetrics metrics(font());
    const auto ticks = [](const Axis& axis) {
        QVector<double> values;
        const double step = TickStep(axis.high - axis.low, axis.ticks, axis.integers);
        for (double v = std::ceil(axis.low / step - 1e-9) * step; v <= axis.high + 1e-9 * step; v += step)
            values << (std::abs(v) < 1e-12 * step ? 0.0 : v);
        return values;
    };
    for (const double v : ticks(x_)) {
        const double px = Map(v, y_.low).x();
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(px, area.bottom()), QPointF(px, area.bottom() + kTickLength));
        const QString label = Number(v);
        painter.drawText(QPointF(px - metrics.horizontalAdvance(label) / 2.0,
                                 area.bottom() + kTickLength + metrics.ascent()),
                         label);
    }
    for (const double v : ticks(y_)) {
        const double py = Map(x_.low, v).y();
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(area.left() - kTickLength, py), QPointF(area.left(), py));
        const QString label = Number(v);
        painter.drawText(QPointF(area.left() - kTickLength - 2 - metrics.horizontalAdvance(label),
                                 py + metrics.ascent() / 2.0 - 1),
                         label);
    }
    painter.setPen(Qt::black);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    painter.drawText(QRectF(area.left(), height() - metrics.height() - 2, area.width(), metrics.height()),
                     Qt::AlignCenter, x_.title);
    painter.save();
    painter.translate(metrics.height() / 2.0 + 2, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-area.height() / 2, -metrics.height() / 2.0, area.height(), metrics.height()),
                     Qt::AlignCenter, y_.title);
    painter.restore();
}

void MassRatioChart::SetRatios(const QVector<double>& ratios, const QVector<double>& cumulative,
                               double required) {
    ratios_ = ratios;
    cumulative_ = cumulative;
    required_ = required;
    const int n = static_cast<int>(ratios.size());
    SetAxes({0.5, n + 0.5, tr("Mode"), true, kCountedTicks}, {0.0, 100.0 * kHeadroom, tr("Mass ratio (%)")});
    SetHasData();
}

QRectF MassRatioChart::BarRect(int mode) const {
    constexpr double kHalfWidth = 0.3;
    const double ratio = mode >= 1 && mode <= ratios_.size() ? ratios_[mode - 1] : 0.0;
    return QRectF(Map(mode - kHalfWidth, 100.0 * ratio), Map(mode + kHalfWidth, 0.0)).normalized();
}

void MassRatioChart::PaintData(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarColour);
    for (int j = 1; j <= ratios_.size(); ++j)
        painter.drawRect(BarRect(j));

    QPen dashed(kRequiredColour, 1.5, Qt::DashLine);
    painter.setPen(dashed);
    const double y = Map(0.5, 100.0 * required_).y();
    painter.drawLine(QPointF(PlotArea().left(), y), QPointF(PlotArea().right(), y));
    painter.drawText(QPointF(PlotArea().left() + 4, y - 3), Number(100.0 * required_) + QStringLiteral(" %"));

    painter.setPen(QPen(kCurveColour, 2));
    painter.setBrush(kCurveColour);
    QPolygonF line;
    for (int j = 1; j <= cumulative_.size(); ++j)
        line << Map(j, 100.0 * cumulative_[j - 1]);
    painter.drawPolyline(line);
    for (const QPointF& p : line)
        painter.drawEllipse(p, 2.5, 2.5);
}

void SpectrumChart::SetSpectrum(const QVector<Point>& curve, const QVector<Point>& modes) {
    curve_ = curve;
    modes_ = modes;
    double longest = 0.0;
    double largest = 0.0;
    for (const Point& p : curve + modes) {
        longest = std::max(longest, p.period);
        largest = std::max(largest, p.value);
    }
    SetAxes({0.0, longest > 0.0 ? longest : 1.0, tr("Period T (s)")},
            {0.0, Top(largest), tr("S (fraction of g)")});
    SetHasData();
}

void SpectrumChart::PaintData(QPainter& painter) {
    painter.setPen(QPen(kBarColour, 2));
    QPolygonF line;
    for (const Point& p : curve_)
        line << Map(p.period, p.value);
    painter.drawPolyline(line);

    for (int j = 0; j < modes_.size(); ++j) {
        const QPointF at = Map(modes_[j].period, modes_[j].value);
        painter.setPen(QPen(kCurveColour, 1, Qt::DotLine));
        painter.drawLine(at, Map(modes_[j].period, 0.0));
        painter.setPen(kCurveColour);
        painter.setBrush(kCurveColour);
        painter.drawEllipse(at, 3.0, 3.0);
        // Short periods crowd together; the longer ones, which matter most, carry their numbers.
        if (j < 3)
            painter.drawText(at + QPointF(4, -4), QString::number(j + 1));
    }
}

void ShearChart::SetShears(const QVector<double>& shears) {
    shears_ = shears;
    double largest = 0.0;
    for (const double v : shears)
        largest = std::max(largest, v);
    SetAxes(
        {0.0, Top(largest), tr("Storey shear")},
        {0.0, static_cast<double>(std::max<qsizetype>(1, shears.size())), tr("Storey"), true, kCountedTicks});
    SetHasData();
}

void ShearChart::PaintData(QPainter& painter) {
    QPolygonF steps;
    steps << Map(0.0, 0.0);
    for (int i = 1; i <= shears_.size(); ++i)
        steps << Map(shears_[i - 1], i - 1) << Map(shears_[i - 1], i);
    steps << Map(0.0, static_cast<double>(shears_.size()));
    QColor fill = kBarColour;
    fill.setAlpha(60);
    painter.setPen(QPen(kBarColour, 2));
    painter.setBrush(fill);
    painter.drawPolygon(steps);
}

} // namespace modeshape
