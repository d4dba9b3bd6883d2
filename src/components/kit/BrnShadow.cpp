/*
 * Draws a soft shadow by filling a rounded box into a transparent image and blurring that image
 * with a Gaussian. paint() calls render() only when it holds no cached image of the item's size,
 * then draws the cache. The setters drop the cache through changedLook(), so a new look is
 * rendered at the next paint. margin() and render() work out the same border, which keeps the
 * item's size and the image's size in step.
 */
#include "BrnShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A blur radius read as in common shadow styles: sigma = radius × 0.57735 + 0.5.
qreal sigmaOf(qreal blur) {
    // A blur of 0 gives sigma 0 instead of 0.5, so the reach is 0 and gaussian() leaves the box
    // sharp.
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

// Pixels the blur spreads past an edge, cut off at three sigmas: blur 4 gives sigma 2.81, three
// times that is 8.43, so the reach is 9.
int reachOf(qreal blur) {
    return int(std::ceil(3 * sigmaOf(blur)));
}

// Separable Gaussian over premultiplied pixels: every channel blurs alike.
void gaussian(QImage& image, qreal sigma) {
    const int reach = int(std::ceil(3 * sigma));
    if (reach <= 0) {
        return;
    }
    std::vector<float> kernel(size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        kernel[size_t(i + reach)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        sum += kernel[size_t(i + reach)];
    }
    // The weights must sum to 1, or the inside of the shadow would change its opacity.
    for (float& k : kernel) {
        k /= sum;
    }
    const int w = image.width();
    const int h = image.height();
    std::vector<float> buffer(size_t(w) * size_t(h) * 4);
    const auto pass = [&](bool horizontal, auto read, auto write) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (int i = -reach; i <= reach; ++i) {
                    const int sx = horizontal ? x + i : x;
                    const int sy = horizontal ? y : y + i;
                    // Samples beyond the image count as transparent, so their weight is dropped
                    // and not shared out among the others.
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                        continue;
                    }
                    const float k = kernel[size_t(i + reach)];
                    for (int c = 0; c < 4; ++c) {
                        acc[c] += k * read(sx, sy, c);
                    }
                }
                write(x, y, acc);
            }
        }
    };
    const auto at = [&](int x, int y, int c) -> float& {
        return buffer[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
    };
    // The first pass writes to the float buffer and the second back to the image, so neither reads
    // pixels it has already changed, and rounding to bytes happens once.
    pass(
        true, [&](int x, int y, int c) { return float(image.constScanLine(y)[x * 4 + c]); },
        [&](int x, int y, const float* acc) {
            for (int c = 0; c < 4; ++c) {
                at(x, y, c) = acc[c];
            }
        });
    pass(
        false, [&](int x, int y, int c) { return at(x, y, c); },
        [&](int x, int y, const float* acc) {
            for (int c = 0; c < 4; ++c) {
                image.scanLine(y)[x * 4 + c] = uchar(std::lround(std::clamp(acc[c], 0.0f, 255.0f)));
            }
        });
}

}  // namespace

BrnShadow::BrnShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {}

qreal BrnShadow::margin() const {
    return reachOf(m_blur) + std::abs(m_offsetY);
}

QImage BrnShadow::render(const QSizeF& box, const QColor& color, qreal radius, qreal blur, qreal offsetY) {
    // The offset counts on both sides, so the shifted box still has the full reach around it. Blur
    // 4 and offset 2 give 9 + 2 = 11, and a 100 × 50 box gets a 122 × 72 image.
    const qreal margin = reachOf(blur) + std::abs(offsetY);
    const QSize size(int(std::ceil(box.width() + 2 * margin)), int(std::ceil(box.height() + 2 * margin)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(QPointF(margin, margin + offsetY), box), radius, radius);
    }
    gaussian(image, sigmaOf(blur));
    return image;
}

void BrnShadow::paint(QPainter* painter) {
    const qreal m = margin();
    const QSizeF box(width() - 2 * m, height() - 2 * m);
    if (box.width() <= 0 || box.height() <= 0) {
        return;
    }
    if (m_cache.isNull() || m_cache.size() != QSize(int(std::ceil(width())), int(std::ceil(height())))) {
        m_cache = render(box, m_color, m_radius, m_blur, m_offsetY);
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}

void BrnShadow::changedLook() {
    // paint() compares only sizes, so a new colour or radius would go unseen if the old image
    // stayed.
    m_cache = QImage();
    Q_EMIT changed();
    update();
}

void BrnShadow::setColor(const QColor& color) {
    if (color != m_color) {
        m_color = color;
        changedLook();
    }
}

void BrnShadow::setRadius(qreal radius) {
    if (radius != m_radius) {
        m_radius = radius;
        changedLook();
    }
}

void BrnShadow::setBlur(qreal blur) {
    if (blur != m_blur) {
        m_blur = blur;
        changedLook();
    }
}

void BrnShadow::setOffsetY(qreal offset) {
    if (offset != m_offsetY) {
        m_offsetY = offset;
        changedLook();
    }
}
