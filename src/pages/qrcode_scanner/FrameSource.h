#pragma once

#include <QImage>
#include <QObject>

// Where the scanner page's pictures come from: the camera, or in tests pictures made from images.
class FrameSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool available() const = 0;
    // The newest picture; null while there is none.
    virtual QImage latestFrame() = 0;
    // The camera's view draws into this output (a QML VideoOutput); sources without a picture ignore it.
    virtual void attachOutput(QObject* videoOutput) { Q_UNUSED(videoOutput) }
};

// A fixed picture.
class ImageFrameSource : public FrameSource {
    Q_OBJECT

public:
    explicit ImageFrameSource(QImage image, QObject* parent = nullptr)
        : FrameSource(parent), m_image(std::move(image)) {}
    bool available() const override { return true; }
    QImage latestFrame() override { return m_image; }

private:
    QImage m_image;
};
