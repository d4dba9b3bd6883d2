#pragma once

#include "BrnLineGeometry.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

// The series of a line chart and its selection. The selection starts at none (−1, −1) and changes only
// on touch; the painters draw from here and the view places the tip from here.
class BrnBrokenLineModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int lineCount READ lineCount NOTIFY seriesChanged)
    Q_PROPERTY(int selectedLine READ selectedLine NOTIFY selectionChanged)
    Q_PROPERTY(int selectedPoint READ selectedPoint NOTIFY selectionChanged)
    Q_PROPERTY(bool tipVisible READ tipVisible NOTIFY selectionChanged)
    Q_PROPERTY(QString tipText READ tipText NOTIFY selectionChanged)
    Q_PROPERTY(qreal tipX READ tipX NOTIFY selectionChanged)
    Q_PROPERTY(qreal tipY READ tipY NOTIFY selectionChanged)
    Q_PROPERTY(qreal tipWidth READ tipWidth NOTIFY selectionChanged)
    Q_PROPERTY(qreal tipHeight READ tipHeight NOTIFY selectionChanged)

public:
    explicit BrnBrokenLineModel(QObject* parent = nullptr);

    const std::vector<BrnPointsLine>& series() const { return m_series; }
    void setSeries(std::vector<BrnPointsLine> series);
    // One series of these values; texts default to the numbers, fill colours to green 30 % → 1 %.
    static BrnPointsLine makeSeries(const QList<qreal>& values, const QStringList& texts = {},
                                    const QColor& lineColor = brnline::kGreen,
                                    const QList<QColor>& fillColors = defaultFillColors());
    static QList<QColor> defaultFillColors();
    // From QML: numbers (or number texts), their texts (may be empty), a line colour and fill colours.
    Q_INVOKABLE void setSingleSeries(const QVariantList& values, const QStringList& texts = {},
                                     const QColor& lineColor = brnline::kGreen,
                                     const QVariantList& fillColors = {});

    // A press at this place of a canvas of this size: the last point index with a series near the touch
    // becomes the selection. Returns whether something was selected.
    Q_INVOKABLE bool touchAt(const QPointF& place, const QSizeF& canvas);

    int lineCount() const { return int(m_series.size()); }
    int selectedLine() const { return m_selectedLine; }
    int selectedPoint() const { return m_selectedPoint; }
    const BrnPointData* selectedData() const;
    bool tipVisible() const { return selectedData() != nullptr; }
    QString tipText() const;
    qreal tipX() const { return m_tip.x(); }
    qreal tipY() const { return m_tip.y(); }
    qreal tipWidth() const;
    qreal tipHeight() const;

    static QList<qreal> toValues(const QVariantList& values);
    static QList<QColor> toColors(const QVariantList& colors);

Q_SIGNALS:
    void seriesChanged();
    void selectionChanged();

private:
    std::vector<BrnPointsLine> m_series;
    int m_selectedLine = -1;
    int m_selectedPoint = -1;
    QPointF m_tip;
};
