#pragma once

#include "BrnBrokenLineModel.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickPaintedItem>

class QPainter;

// What the series canvas leaves out: a sparkline has neither points nor texts.
struct BrnLinePaintOptions {
    bool showPoints = true;
    bool showTexts = true;
};

// The series canvas of the line chart: guides of the selected point, fills, lines, points and texts.
// Without a model of its own setting it uses an inner one, which `values` fills (the sparkline use).
class BrnLinePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BrnBrokenLineModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY valuesChanged)
    Q_PROPERTY(QVariantList fillColors READ fillColors WRITE setFillColors NOTIFY valuesChanged)
    Q_PROPERTY(bool showPoints READ showPoints WRITE setShowPoints NOTIFY optionsChanged)
    Q_PROPERTY(bool showTexts READ showTexts WRITE setShowTexts NOTIFY optionsChanged)
    Q_PROPERTY(bool touchEnabled READ touchEnabled WRITE setTouchEnabled NOTIFY optionsChanged)
    // Room on every side of the canvas inside the item: rings and texts stand beyond the canvas, and a
    // painted item keeps nothing outside its bounds.
    Q_PROPERTY(qreal overflow READ overflow WRITE setOverflow NOTIFY optionsChanged)

public:
    using Options = BrnLinePaintOptions;

    explicit BrnLinePainter(QQuickItem* parent = nullptr);

    // Draws the model's series on a canvas of this size, in the chart's order.
    static void paintTo(QPainter& painter, const QSizeF& size, const BrnBrokenLineModel& model,
                        const Options& options = {});
    static int lineIndexCompute(const brnline::Positions& positions, const QPointF& touch, int index) {
        return brnline::lineIndexCompute(positions, touch, index);
    }

    void paint(QPainter* painter) override;

    BrnBrokenLineModel* model() const { return m_model ? m_model.data() : m_ownModel; }
    void setModel(BrnBrokenLineModel* model);
    QVariantList values() const { return m_values; }
    void setValues(const QVariantList& values);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color);
    QVariantList fillColors() const { return m_fillColors; }
    void setFillColors(const QVariantList& colors);
    bool showPoints() const { return m_options.showPoints; }
    void setShowPoints(bool show);
    bool showTexts() const { return m_options.showTexts; }
    void setShowTexts(bool show);
    bool touchEnabled() const { return m_touchEnabled; }
    void setTouchEnabled(bool enabled);
    qreal overflow() const { return m_overflow; }
    void setOverflow(qreal overflow);
    QSizeF canvasSize() const;

Q_SIGNALS:
    void modelChanged();
    void valuesChanged();
    void optionsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void watch(BrnBrokenLineModel* model);
    void applyValues();

    BrnBrokenLineModel* m_ownModel;
    QPointer<BrnBrokenLineModel> m_model;
    QVariantList m_values;
    QColor m_lineColor = brnline::kGreen;
    QVariantList m_fillColors;
    Options m_options;
    bool m_touchEnabled = true;
    qreal m_overflow = 0;
};
