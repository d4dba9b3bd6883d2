#pragma once

#include <QColor>
#include <QObject>

// The light and dark themes; the mode follows the system.
class Themes : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor appBar READ appBar NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor focus READ focus NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor brandColor READ brandColor CONSTANT)
    Q_PROPERTY(int headlineLargeSize READ headlineLargeSize CONSTANT)
    Q_PROPERTY(int headlineMediumSize READ headlineMediumSize CONSTANT)
    Q_PROPERTY(int headlineWeight READ headlineWeight CONSTANT)

public:
    static Themes& instance();

    bool dark() const { return m_dark; }
    QColor primary() const { return QColor(0x00, 0x5A, 0xE0); }
    QColor background() const { return m_dark ? QColor(0x1F, 0x1F, 0x1F) : QColor(Qt::white); }
    QColor card() const { return m_dark ? QColor(Qt::black) : QColor(Qt::white); }
    QColor appBar() const { return m_dark ? QColor(0x1F, 0x1F, 0x1F) : QColor(0xF5, 0xF4, 0xF4); }
    QColor divider() const { return m_dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31); }
    QColor focus() const { return m_dark ? QColor(255, 255, 255, 31) : QColor(Qt::white); }
    QColor text() const { return m_dark ? QColor(Qt::white) : QColor(Qt::black); }
    QColor brandColor() const { return QColor(Qt::red); }
    int headlineLargeSize() const { return 24; }
    int headlineMediumSize() const { return 14; }
    int headlineWeight() const { return 600; }

    // Reads the system's appearance again (PLATTIX_THEME=light|dark overrides it).
    void refresh();
    void setDark(bool dark);

Q_SIGNALS:
    void changed();

private:
    bool m_dark = false;
};
