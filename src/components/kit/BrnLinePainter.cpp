/*
 * Paints the series canvas and passes presses on it to the model. Model signals request a repaint;
 * paint shifts the painter by the overflow margin, and paintTo computes the positions once and
 * draws guides, series and texts from them, back to front. The model in use is the one set from
 * outside or, failing that, the inner one, and the values, line colour and fill colours are
 * written into whichever is current. Painting and touch must use the same margin and canvasSize,
 * or presses would miss the drawn points.
 */
#include "BrnLinePainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

void drawGuides(QPainter& painter, const QSizeF& size, const QPointF& point) {
    painter.save();
    // Crisp one-pixel dashes: smoothing would spread them over two pixel rows.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(brnline::kDarkGrey, 1);
    // Dash lengths count in pen widths, so at width 1 this is four pixels on, four off.
    pen.setDashPattern({4, 4});
    painter.setPen(pen);
    painter.drawLine(QPointF(point.x(), 0), QPointF(point.x(), size.height()));
    painter.drawLine(QPointF(0, point.y()), QPointF(size.width(), point.y()));
    painter.restore();
}

// Draws fill, then line, then points, so each covers the one before. places must hold the
// positions of this same line.
void drawSeries(QPainter& painter, const BrnPointsLine& line, const QList<QPointF>& places,
                const QSizeF& size, bool selected, int selectedPoint, bool showPoints) {
    const qreal bottom = brnline::drawingHeight(size);
    if (!line.fillColors.isEmpty() && !places.isEmpty()) {
        // Spans the whole drawing height rather than the line's own extent, so a colour sits at
        // the same height whatever the values are.
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, bottom));
        const qsizetype n = line.fillColors.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Spreads the colours evenly: three land at 0, 0.5 and 1. A single colour goes to 0,
            // which avoids dividing by zero.
            gradient.setColorAt(n > 1 ? qreal(i) / qreal(n - 1) : 0, line.fillColors[i]);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(brnline::fillPath(places, line.curve, bottom));
    }
    if (places.size() > 1) {
        painter.setPen(QPen(line.lineColor, line.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(brnline::linePath(places, line.curve));
    }
    if (!showPoints || !line.showPoints) {
        return;
    }
    const qreal ringWidth = line.pointRadius - line.pointInnerRadius;
    // A stroke is centred on its path, so the radius lies midway through the ring. With radii 4
    // and 2.5 the pen is 1.5 wide at radius 3.25 and covers exactly 2.5 to 4.
    const qreal ringRadius = line.pointInnerRadius + ringWidth / 2;
    for (qsizetype j = 0; j < places.size(); ++j) {
        painter.setPen(QPen(line.pointColor, ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(places[j], ringRadius, ringRadius);
        painter.setPen(Qt::NoPen);
        // The selected point's centre takes the inner colour; the white of the others hides the
        // line beneath them.
        painter.setBrush(selected && j == selectedPoint ? line.pointInnerColor : QColor(Qt::white));
        painter.drawEllipse(places[j], line.pointInnerRadius, line.pointInnerRadius);
    }
}

void drawTexts(QPainter& painter, const std::vector<BrnPointsLine>& series,
               const brnline::Positions& positions) {
    for (size_t s = 0; s < series.size(); ++s) {
        if (!series[s].showTexts) {
            continue;
        }
        for (size_t j = 0; j < series[s].points.size(); ++j) {
            const BrnPointData& point = series[s].points[j];
            if (point.text.isEmpty()) {
                continue;
            }
            // The painter's font may be left over from the previous text, which does no harm:
            // textFont sets size and weight anew each time.
            const QFont font = brnline::textFont(point, painter.font());
            const QFontMetricsF metrics(font);
            const QSizeF textSize(metrics.horizontalAdvance(point.text), metrics.height());
            const QPointF place = positions[s][qsizetype(j)];
            const QPointF topLeft =
                brnline::textTopLeft(place, textSize, brnline::textGoesBelow(positions, place));
            painter.setFont(font);
            painter.setPen(point.textColor);
            // drawText at a point expects the baseline, so the ascent is added to the top edge.
            painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), point.text);
        }
    }
}

}  // namespace

BrnLinePainter::BrnLinePainter(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_ownModel(new BrnBrokenLineModel(this)) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    // The inner model is watched once, for the item's whole life; setModel therefore neither
    // disconnects nor watches it again.
    watch(m_ownModel);
}

// Needs no item, so any painter and size will do. The outer save and restore hand the painter back
// as it came.
void BrnLinePainter::paintTo(QPainter& painter, const QSizeF& size, const BrnBrokenLineModel& model,
                             const Options& options) {
    const std::vector<BrnPointsLine>& series = model.series();
    const brnline::Positions positions = brnline::positions(series, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Guards the indexing: the selected line and point are used as indices only while there is
    // selected data.
    if (model.selectedData()) {
        drawGuides(painter, size, positions[size_t(model.selectedLine())][qsizetype(model.selectedPoint())]);
    }
    for (size_t s = 0; s < series.size(); ++s) {
        drawSeries(painter, series[s], positions[s], size, int(s) == model.selectedLine(),
                   model.selectedPoint(), options.showPoints);
    }
    // Texts come after all series, so no later line or fill covers them.
    if (options.showTexts) {
        drawTexts(painter, series, positions);
    }
    painter.restore();
}

void BrnLinePainter::paint(QPainter* painter) {
    // Moves the origin to the canvas corner, leaving the margin free for rings and texts that
    // stand out.
    painter->translate(m_overflow, m_overflow);
    paintTo(*painter, canvasSize(), *model(), m_options);
}

QSizeF BrnLinePainter::canvasSize() const {
    // An item of 300 × 200 with an overflow of 20 has a canvas of 260 × 160. The lower bound of 0
    // covers items smaller than their margins.
    return QSizeF(std::max(0.0, width() - 2 * m_overflow), std::max(0.0, height() - 2 * m_overflow));
}

void BrnLinePainter::setOverflow(qreal overflow) {
    if (overflow != m_overflow) {
        m_overflow = overflow;
        Q_EMIT optionsChanged();
        update();
    }
}

void BrnLinePainter::watch(BrnBrokenLineModel* model) {
    connect(model, &BrnBrokenLineModel::seriesChanged, this, [this] { update(); });
    connect(model, &BrnBrokenLineModel::selectionChanged, this, [this] { update(); });
}

void BrnLinePainter::setModel(BrnBrokenLineModel* model) {
    if (model == m_model) {
        return;
    }
    // Cuts the connections from the old model, which would otherwise go on requesting repaints.
    // m_model is a QPointer, so a model destroyed meanwhile reads as null here.
    if (m_model && m_model != m_ownModel) {
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    if (model && model != m_ownModel) {
        watch(model);
    }
    // Must follow the assignment, since applyValues writes to the current model.
    applyValues();
    Q_EMIT modelChanged();
    update();
}

void BrnLinePainter::applyValues() {
    // With neither values nor fill colours set, a model from outside keeps its own series.
    if (!m_values.isEmpty() || !m_fillColors.isEmpty()) {
        model()->setSingleSeries(m_values, {}, m_lineColor, m_fillColors);
    }
}

void BrnLinePainter::setValues(const QVariantList& values) {
    m_values = values;
    // Bypasses the guard in applyValues, so that an empty list also reaches the model and replaces
    // earlier values.
    model()->setSingleSeries(m_values, {}, m_lineColor, m_fillColors);
    Q_EMIT valuesChanged();
}

void BrnLinePainter::setLineColor(const QColor& color) {
    if (color == m_lineColor) {
        return;
    }
    // Stored before applyValues, which reads it. With no values or fill colours yet, the colour
    // just waits for them.
    m_lineColor = color;
    applyValues();
    Q_EMIT valuesChanged();
}

void BrnLinePainter::setFillColors(const QVariantList& colors) {
    m_fillColors = colors;
    applyValues();
    Q_EMIT valuesChanged();
}

void BrnLinePainter::setShowPoints(bool show) {
    if (show != m_options.showPoints) {
        m_options.showPoints = show;
        Q_EMIT optionsChanged();
        update();
    }
}

void BrnLinePainter::setShowTexts(bool show) {
    if (show != m_options.showTexts) {
        m_options.showTexts = show;
        Q_EMIT optionsChanged();
        update();
    }
}

void BrnLinePainter::setTouchEnabled(bool enabled) {
    if (enabled != m_touchEnabled) {
        m_touchEnabled = enabled;
        // A sparkline lets presses through to whatever lies below it.
        setAcceptedMouseButtons(enabled ? Qt::LeftButton : Qt::NoButton);
        Q_EMIT optionsChanged();
    }
}

void BrnLinePainter::mousePressEvent(QMouseEvent* event) {
    if (!m_touchEnabled) {
        // An ignored press goes on to the items below.
        event->ignore();
        return;
    }
    // Undoes the shift made in paint: with an overflow of 20, a press at (50, 60) reaches the
    // model as (30, 40).
    model()->touchAt(event->position() - QPointF(m_overflow, m_overflow), canvasSize());
    event->accept();
}
