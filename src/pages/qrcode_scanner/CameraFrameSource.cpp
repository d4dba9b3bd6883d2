/*
 * Opens a camera on construction and keeps its newest video frame, which is turned into an image
 * when one is asked for.
 */
#include "CameraFrameSource.h"

#include <QCameraDevice>
#include <QMediaDevices>

#include <algorithm>

CameraFrameSource::CameraFrameSource(QObject* parent) : FrameSource(parent) {
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    // Without a device m_camera stays null, which is what available() reports and attachOutput()
    // checks.
    if (devices.isEmpty()) {
        return;
    }
    const auto back = std::find_if(devices.begin(), devices.end(), [](const QCameraDevice& device) {
        return device.position() == QCameraDevice::BackFace;
    });
    const QCameraDevice device = back != devices.end() ? *back : QMediaDevices::defaultVideoInput();
    m_camera = std::make_unique<QCamera>(device);
    // Medium resolution: the middle of what the camera offers, by pixel count.
    QList<QCameraFormat> formats = device.videoFormats();
    if (!formats.isEmpty()) {
        std::sort(formats.begin(), formats.end(), [](const QCameraFormat& a, const QCameraFormat& b) {
            return a.resolution().width() * a.resolution().height() <
                   b.resolution().width() * b.resolution().height();
        });
        // The list is sorted by pixel count first, so index size / 2 is the middle: 5 formats give
        // index 2, 6 give 3 and a single one gives 0.
        m_camera->setCameraFormat(formats[formats.size() / 2]);
    }
    m_session.setCamera(m_camera.get());
    m_camera->start();
}

void CameraFrameSource::attachOutput(QObject* videoOutput) {
    if (!m_camera) {
        return;
    }
    m_session.setVideoOutput(videoOutput);
    m_sink = m_session.videoSink();
    if (m_sink) {
        // Each frame merely replaces the last one; the costly toImage() waits for latestFrame().
        connect(m_sink, &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame& frame) { m_frame = frame; });
    }
}

QImage CameraFrameSource::latestFrame() {
    return m_frame.isValid() ? m_frame.toImage() : QImage();
}
