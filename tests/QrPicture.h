#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <qrcodegen/qrcodegen.hpp>

namespace testing {

// A QR code as a camera would see it: black modules on white with a quiet zone.
inline QImage qrPicture(const QString& text) {
    const qrcodegen::QrCode code =
        qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    const int scale = 8;
    const int size = (code.getSize() + 8) * scale;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code.getSize(); ++y) {
        for (int x = 0; x < code.getSize(); ++x) {
            if (code.getModule(x, y)) {
                painter.fillRect((x + 4) * scale, (y + 4) * scale, scale, scale, Qt::black);
            }
        }
    }
    return image;
}

}  // namespace testing
