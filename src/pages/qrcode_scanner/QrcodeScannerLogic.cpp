/*
 * Looks for a code in the newest picture of a frame source and closes the page with the text it
 * finds. The constructor takes the source from the shared factory, or the camera when that is
 * empty, and starts the timer if the source is available; a tick runs scanOnce, which hands the
 * picture to decode. A hit sets m_done and stops the timer, so the page is closed with one result.
 */
#include "QrcodeScannerLogic.h"

#include "CameraFrameSource.h"
#include "core/base/Navigator.h"
#include "core/support/Log.h"
#include "core/support/Masked.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

// Built on first use and shared by setSourceFactory and the constructor, so a factory must be set
// before the page object is created.
QrcodeScannerLogic::SourceFactory& sourceFactory() {
    static QrcodeScannerLogic::SourceFactory factory;
    return factory;
}

}  // namespace

QrcodeScannerLogic::QrcodeScannerLogic(QObject* parent) : QObject(parent) {
    m_source = sourceFactory() ? sourceFactory()() : std::make_unique<CameraFrameSource>();
    m_timer.setInterval(kScanIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &QrcodeScannerLogic::scanOnce);
    if (cameraAvailable()) {
        m_timer.start();
    } else {
        Log::d(QStringLiteral("未检测到摄像头"));
    }
}

void QrcodeScannerLogic::setSourceFactory(SourceFactory factory) {
    sourceFactory() = std::move(factory);
}

void QrcodeScannerLogic::attachOutput(QObject* videoOutput) {
    if (m_source) {
        m_source->attachOutput(videoOutput);
    }
}

void QrcodeScannerLogic::scanOnce() {
    // scanOnce can also be called from QML, so the flag stops a second close after a hit.
    if (m_done || !m_source) {
        return;
    }
    const std::optional<QString> code = decode(m_source->latestFrame());
    if (!code) {
        return;
    }
    m_done = true;
    m_timer.stop();
    Log::d(Masked::payCode(*code));  // the camera reads the customer's payment code
    Navigator::instance().close(m_routeId, *code);
}

std::optional<QString> QrcodeScannerLogic::decode(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    // One byte per pixel, as Lum expects; the view points into gray's memory, so gray must outlive
    // it. Rows are padded to 4 bytes, which is why the stride is passed: a width of 101 takes 104.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(
        ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Aztec | ZXing::BarcodeFormat::DataMatrix |
        ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code93 |
        ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::EAN13);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        return std::nullopt;
    }
    return QString::fromStdString(result.text());
}
