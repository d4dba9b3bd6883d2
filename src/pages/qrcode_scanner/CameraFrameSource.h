/*
 * Declares the frame source that feeds the scanner from a real camera through a Qt capture
 * session.
 */
#pragma once

#include "FrameSource.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

// The back camera (else the first one) at a medium resolution.
class CameraFrameSource : public FrameSource {
    Q_OBJECT

public:
    explicit CameraFrameSource(QObject* parent = nullptr);
    bool available() const override { return m_camera != nullptr; }
    QImage latestFrame() override;
    void attachOutput(QObject* videoOutput) override;

private:
    // Declared before m_session, so the session is destroyed first, while its camera still exists.
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QPointer<QVideoSink> m_sink;
    QVideoFrame m_frame;
};
