/*
 * Keeps the series of a line chart and the point last chosen by touch, and converts values from
 * QML into such series. A touch is compared with point positions computed for the given canvas,
 * then stored as a line index, a point index and a tip position. The tip's text and size are
 * looked up through the indexes at each read, and indexes that no longer fit the data count as no
 * selection.
 */
#include "BrnBrokenLineModel.h"

BrnBrokenLineModel::BrnBrokenLineModel(QObject* parent) : QObject(parent) {}

void BrnBrokenLineModel::setSeries(std::vector<BrnPointsLine> series) {
    // The selected indexes are left as they are, so the selection carries over wherever the new
    // series still have that line and point.
    m_series = std::move(series);
    Q_EMIT seriesChanged();
    // A selection left without its point hides the tip.
    Q_EMIT selectionChanged();
}

QList<QColor> BrnBrokenLineModel::defaultFillColors() {
    QColor top = brnline::kGreen;
    top.setAlphaF(0.3f);
    QColor bottom = brnline::kGreen;
    bottom.setAlphaF(0.01f);
    return {top, bottom};
}

BrnPointsLine BrnBrokenLineModel::makeSeries(const QList<qreal>& values, const QStringList& texts,
                                             const QColor& lineColor, const QList<QColor>& fillColors) {
    BrnPointsLine line;
    line.lineColor = lineColor;
    line.fillColors = fillColors;
    line.points.reserve(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        BrnPointData point;
        point.value = values[i];
        // The texts may be fewer than the values: {3, 5} with {"a"} labels the points "a" and "5".
        point.text = i < texts.size() ? texts[i] : QString::number(values[i]);
        line.points.push_back(point);
    }
    return line;
}

void BrnBrokenLineModel::setSingleSeries(const QVariantList& values, const QStringList& texts,
                                         const QColor& lineColor, const QVariantList& fillColors) {
    // Only an empty list selects the default fill; entries that are not colours are dropped by
    // toColors().
    const QList<QColor> fill = fillColors.isEmpty() ? defaultFillColors() : toColors(fillColors);
    setSeries({makeSeries(toValues(values), texts, lineColor.isValid() ? lineColor : brnline::kGreen, fill)});
}

QList<qreal> BrnBrokenLineModel::toValues(const QVariantList& values) {
    QList<qreal> out;
    out.reserve(values.size());
    for (const QVariant& value : values) {
        bool ok = false;
        const qreal number = value.toDouble(&ok);
        // A value that is not a number becomes 0 and is not skipped, so the values after it keep
        // their index and their text.
        out.append(ok ? number : 0);
    }
    return out;
}

QList<QColor> BrnBrokenLineModel::toColors(const QVariantList& colors) {
    QList<QColor> out;
    for (const QVariant& color : colors) {
        const QColor c = color.metaType().id() == QMetaType::QColor ? color.value<QColor>()
                                                                    : QColor::fromString(color.toString());
        if (c.isValid()) {
            out.append(c);
        }
    }
    return out;
}

bool BrnBrokenLineModel::touchAt(const QPointF& place, const QSizeF& canvas) {
    // front() below needs at least one series.
    if (m_series.empty()) {
        return false;
    }
    const brnline::Positions positions = brnline::positions(m_series, canvas);
    int line = -1;
    int point = -1;
    // Only the first series' indexes are tried; a later match replaces an earlier one.
    for (int i = 0; i < int(m_series.front().points.size()); ++i) {
        const int found = brnline::lineIndexCompute(positions, place, i);
        if (found >= 0) {
            line = found;
            point = i;
        }
    }
    // A miss keeps the earlier selection and emits nothing.
    if (line < 0) {
        return false;
    }
    // A reference, so the computed position is stored in the series' own point as well as in
    // m_tip.
    BrnLineTouchData& touch = m_series[size_t(line)].points[size_t(point)].touch;
    touch.tipPosition =
        brnline::tipPosition(positions[size_t(line)][point], canvas, touch.tipSize) + touch.tipOffset;
    m_selectedLine = line;
    m_selectedPoint = point;
    m_tip = touch.tipPosition;
    Q_EMIT selectionChanged();
    return true;
}

// The indexes may be -1 or left from longer series, so both are checked against the current data.
// The pointer leads into m_series and must not be kept across setSeries().
const BrnPointData* BrnBrokenLineModel::selectedData() const {
    if (m_selectedLine < 0 || m_selectedLine >= lineCount()) {
        return nullptr;
    }
    const auto& points = m_series[size_t(m_selectedLine)].points;
    return m_selectedPoint >= 0 && m_selectedPoint < int(points.size()) ? &points[size_t(m_selectedPoint)]
                                                                        : nullptr;
}

QString BrnBrokenLineModel::tipText() const {
    const BrnPointData* point = selectedData();
    return point ? point->tipText() : QString();
}

qreal BrnBrokenLineModel::tipWidth() const {
    const BrnPointData* point = selectedData();
    // Without a selection this falls back to the size of a default BrnLineTouchData.
    return point ? point->touch.tipSize.width() : BrnLineTouchData().tipSize.width();
}

qreal BrnBrokenLineModel::tipHeight() const {
    const BrnPointData* point = selectedData();
    return point ? point->touch.tipSize.height() : BrnLineTouchData().tipSize.height();
}
