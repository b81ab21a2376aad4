// The charts of the analysis windows, painted with QPainter: the mass ratios of the modes, a design
// spectrum with the modes' periods on it, and the storey shears over the height.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

namespace modeshape {

// Axes with ticks and titles around a plot area; data coordinates map linearly onto it.
class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent);

    // The rectangle inside the axes, in widget pixels.
    QRectF PlotArea() const;
    // The widget point of data coordinates (x, y).
    QPointF Map(double x, double y) const;

    // Decimal separator of the tick labels.
    void SetDecimalSeparator(char separator) { separator_ = separator; }
    // Nothing to show: the chart is drawn empty, with `note` in the middle.
    void ShowNothing(const QString& note);

    QSize sizeHint() const override { return {420, 240}; }

protected:
    struct Axis {
        double low = 0.0;
        double high = 1.0;
        QString title;
        bool integers = false; // ticks on whole numbers only (modes, storeys)
        int ticks = 5;         // about this many
    };
    void SetAxes(const Axis& x, const Axis& y);
    // Draws what lies inside the plot area; the axes are drawn around it.
    virtual void PaintData(QPainter& painter) = 0;
    void paintEvent(QPaintEvent* event) override;
    bool HasData() const { return hasData_; }
    void SetHasData();
    QString Number(double value) const;

private:
    void PaintAxes(QPainter& painter);

    Axis x_;
    Axis y_;
    bool hasData_ = false;
    QString note_;
    char separator_ = '.';
};

// One bar per mode for its mass ratio (percent), the cumulative ratio as a line through the modes, and the
// required share as a dashed line across.
class MassRatioChart : public Chart {
    Q_OBJECT
public:
    explicit MassRatioChart(QWidget* parent) : Chart(parent) {}
    // Ratios and cumulative ratios as fractions, mode 1 first; `required` as a fraction.
    void SetRatios(const QVector<double>& ratios, const QVector<double>& cumulative, double required);
    // The bar of mode `mode` (1-based), in widget pixels.
    QRectF BarRect(int mode) const;

protected:
    void PaintData(QPainter& painter) override;

private:
    QVector<double> ratios_;
    QVector<double> cumulative_;
    double required_ = 0.0;
};

// A spectrum's curve over the period, with every mode's period marked on it.
class SpectrumChart : public Chart {
    Q_OBJECT
public:
    explicit SpectrumChart(QWidget* parent) : Chart(parent) {}
    struct Point {
        double period;
        double value;
    };
    void SetSpectrum(const QVector<Point>& curve, const QVector<Point>& modes);

protected:
    void PaintData(QPainter& painter) override;

private:
    QVector<Point> curve_;
    QVector<Point> modes_;
};

// The storey shears as steps over the height: storey i's shear from level i - 1 to level i.
class ShearChart : public Chart {
    Q_OBJECT
public:
    explicit ShearChart(QWidget* parent) : Chart(parent) {}
    // shears[i - 1] is the shear of storey i.
    void SetShears(const QVector<double>& shears);

protected:
    void PaintData(QPainter& painter) override;

private:
    QVector<double> shears_;
};

} // namespace modeshape
