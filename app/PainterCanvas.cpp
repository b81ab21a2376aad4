#include "PainterCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cstdlib>

namespace modeshape {

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, int width, int height)
    : VectorCanvas(width, height), painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

void PainterCanvas::UsePenAndBrush() {
    // Dashes end flat, as in the SVG, so that a dot stays one pen width long.
    const Qt::PenStyle style = Style() == PenStyle::Dash  ? Qt::DashLine
                               : Style() == PenStyle::Dot ? Qt::DotLine
                                                          : Qt::SolidLine;
    painter_.setPen(QPen(ToQColor(Pen()), PenWidth(), style,
                         Style() == PenStyle::Solid ? Qt::SquareCap : Qt::FlatCap, Qt::MiterJoin));
    painter_.setBrush(ToQColor(Brush()));
}

void PainterCanvas::Stroke(const Segment& s) {
    UsePenAndBrush();
    painter_.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
}

void PainterCanvas::FillEllipse(const Box& b) {
    UsePenAndBrush();
    painter_.drawEllipse(QRectF(b.x, b.y, b.width, b.height));
}

void PainterCanvas::FillRectangle(const Box& b) {
    UsePenAndBrush();
    painter_.drawRect(QRectF(b.x, b.y, b.width, b.height));
}

void PainterCanvas::FillPolygon(const std::vector<Vertex>& vertices) {
    UsePenAndBrush();
    QPolygonF polygon;
    for (const Vertex& v : vertices)
        polygon << QPointF(v.x, v.y);
    painter_.drawPolygon(polygon);
}

void PainterCanvas::Text(int x, int y, std::string_view text, TextAnchor anchor, int size) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(size);
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const qreal advance = QFontMetricsF(font).horizontalAdvance(shown);
    const qreal left = anchor == TextAnchor::Start    ? x
                       : anchor == TextAnchor::Middle ? x - advance / 2
                                                      : x - advance;
    painter_.setFont(font);
    painter_.setPen(ToQColor(Pen()));
    painter_.drawText(QPointF(left, y), shown);
}

void PainterCanvas::VerticalText(int x, int y, std::string_view text, TextAnchor anchor, int size) {
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-90);
    Text(0, 0, text, anchor, size);
    painter_.restore();
}

void PainterCanvas::Clip(int x1, int y1, int x2, int y2) {
    painter_.setClipRect(
        QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1))));
}

void PainterCanvas::ClearClip() { painter_.setClipping(false); }

} // namespace modeshape
