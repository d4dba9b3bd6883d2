/*
 * Turns the current window size into scale factors that are computed on each read, so one changed
 * signal refreshes all the properties.
 */
#pragma once

#include <QObject>

// Scales the 812 × 375 design to the window: sizes by width and height, text by the width.
class ScreenUtil : public QObject {
    Q_OBJECT
    Q_PROPERTY(double sw READ sw NOTIFY changed)
    Q_PROPERTY(double sh READ sh NOTIFY changed)
    Q_PROPERTY(double r READ r NOTIFY changed)
    Q_PROPERTY(double sp READ sp NOTIFY changed)
    Q_PROPERTY(bool smallScreen READ smallScreen NOTIFY changed)

public:
    static constexpr double kDesignWidth = 812;
    static constexpr double kDesignHeight = 375;

    static ScreenUtil& instance();

    void setSize(double width, double height);
    double sw() const { return m_width / kDesignWidth; }
    double sh() const { return m_height / kDesignHeight; }
    // The smaller factor, so a shape sized by it fits both ways: at 1500 × 1000, sw is about 1.85
    // and sh about 2.67, which gives 1.85.
    double r() const { return sw() < sh() ? sw() : sh(); }
    double sp() const { return sw(); }
    bool smallScreen() const;

Q_SIGNALS:
    void changed();

private:
    double m_width = 1500;
    double m_height = 1000;
};
