#pragma once

#include "FrameSource.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The camera scanner page: once a second the newest picture is searched for a code; the first one
// found closes the page with its text as the result. One per visit of the page.
class QrcodeScannerLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable CONSTANT)
    // The page's stack entry, closed with the result.
    Q_PROPERTY(int routeId MEMBER m_routeId)

public:
    static constexpr int kScanIntervalMs = 1000;
    using SourceFactory = std::function<std::unique_ptr<FrameSource>()>;

    explicit QrcodeScannerLogic(QObject* parent = nullptr);
    bool cameraAvailable() const { return m_source && m_source->available(); }
    Q_INVOKABLE void attachOutput(QObject* videoOutput);
    // One search of the newest picture.
    Q_INVOKABLE void scanOnce();

    // QR code, Aztec, Data Matrix, PDF417, Code 39/93/128, EAN-8 and EAN-13.
    static std::optional<QString> decode(const QImage& image);
    // Tests hand in their pictures here; an empty factory restores the camera.
    static void setSourceFactory(SourceFactory factory);

private:
    std::unique_ptr<FrameSource> m_source;
    QTimer m_timer;
    int m_routeId = 0;
    bool m_done = false;
};
