#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>
#include <QTime>
#include <QTimer>

// A round clock face with the figures 1–12 and three hands, moving with the system time.
class AnalogClock : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AnalogClock(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

private:
    QTimer m_tick;
};
