/*
 * Turns a text into a QR code and paints it with rounded modules. Both setters lead to encode(),
 * which rebuilds the module grid and requests a repaint; paint() works from that grid alone. An
 * empty grid, left by an empty text or a failed encoding, paints nothing.
 */
#include "QrCodeItem.h"

#include "core/support/Log.h"

#include <QPainter>
#include <QPainterPath>
#include <qrcodegen/qrcodegen.hpp>

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void QrCodeItem::setText(const QString& text) {
    if (m_text == text) {
        return;
    }
    m_text = text;
    encode();
}

void QrCodeItem::setVersion(int version) {
    if (m_version == version) {
        return;
    }
    m_version = version;
    encode();
}

void QrCodeItem::encode() {
    m_modules.clear();
    if (!m_text.isEmpty()) {
        try {
            const QByteArray utf8 = m_text.toUtf8();
            const auto segments = qrcodegen::QrSegment::makeSegments(utf8.constData());
            // The same version as minimum and maximum fixes the grid at 4 * version + 17 modules a
            // side, so version 5 gives 37. The mask is chosen automatically (-1), and false keeps
            // the error correction level from being raised.
            const auto code = qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::HIGH,
                                                                m_version, m_version, -1, false);
            for (int y = 0; y < code.getSize(); ++y) {
                QList<bool> row;
                for (int x = 0; x < code.getSize(); ++x) {
                    row.append(code.getModule(x, y));
                }
                m_modules.append(row);
            }
        } catch (const std::exception& e) {
            // Too long for the version: better an empty square than a wrong code.
            Log::d(QStringLiteral("二维码生成失败: ") + QString::fromUtf8(e.what()));
        }
    }
    // Emitted after a version change and a failed encoding too, not just for a new text.
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::paint(QPainter* painter) {
    const int count = int(m_modules.size());
    if (count == 0) {
        return;
    }
    const qreal cell = std::min(width(), height()) / count;
    const qreal r = cell * 0.45;
    // Positions outside the grid count as light, so modules on the border can be rounded as well.
    auto dark = [&](int x, int y) { return x >= 0 && y >= 0 && x < count && y < count && m_modules[y][x]; };
    // Smooth modules: a corner is rounded only where the module has no neighbour on either side of it.
    QPainterPath path;
    // Neighbouring boxes overlap; the default odd-even rule would leave those strips unpainted.
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            if (!m_modules[y][x]) {
                continue;
            }
            const bool up = dark(x, y - 1), down = dark(x, y + 1), left = dark(x - 1, y),
                       right = dark(x + 1, y);
            // A dark module above squares both top corners, one to the left both left corners; an
            // isolated module keeps all four radii and looks almost like a dot.
            const qreal rtl = up || left ? 0 : r, rtr = up || right ? 0 : r;
            const qreal rbr = down || right ? 0 : r, rbl = down || left ? 0 : r;
            // Growing the box by 0.3 on each side makes neighbours overlap by 0.6, which hides
            // antialiasing seams.
            const QRectF box(x * cell - 0.3, y * cell - 0.3, cell + 0.6, cell + 0.6);
            QPainterPath module;
            module.moveTo(box.left() + rtl, box.top());
            module.lineTo(box.right() - rtr, box.top());
            // With radius 0 the rectangle is null and arcTo() adds nothing, so the lines meet in a
            // square corner.
            module.arcTo(QRectF(box.right() - 2 * rtr, box.top(), 2 * rtr, 2 * rtr), 90, -90);
            module.lineTo(box.right(), box.bottom() - rbr);
            module.arcTo(QRectF(box.right() - 2 * rbr, box.bottom() - 2 * rbr, 2 * rbr, 2 * rbr), 0, -90);
            module.lineTo(box.left() + rbl, box.bottom());
            module.arcTo(QRectF(box.left(), box.bottom() - 2 * rbl, 2 * rbl, 2 * rbl), 270, -90);
            module.lineTo(box.left(), box.top() + rtl);
            module.arcTo(QRectF(box.left(), box.top(), 2 * rtl, 2 * rtl), 180, -90);
            module.closeSubpath();
            path.addPath(module);
        }
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawPath(path);
}
