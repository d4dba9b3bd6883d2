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
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor faint READ faint NOTIFY changed)
    Q_PROPERTY(QColor textOnPrimary READ textOnPrimary CONSTANT)
    Q_PROPERTY(QColor primarySoft READ primarySoft NOTIFY changed)
    Q_PROPERTY(QColor chip READ chip NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor dangerSoft READ dangerSoft NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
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
    QColor secondaryText() const { return m_dark ? QColor(0xC9, 0xCD, 0xD4) : QColor(0x4E, 0x59, 0x69); }
    // Captions, hints and struck-out prices.
    QColor muted() const { return m_dark ? QColor(0xA9, 0xAE, 0xB8) : QColor(0x86, 0x90, 0x9C); }
    // Marks that do nothing or stand in for a missing picture.
    QColor faint() const { return m_dark ? QColor(0x6B, 0x6F, 0x76) : QColor(0xC9, 0xCD, 0xD4); }
    // Text on the strong fills (primary, danger).
    QColor textOnPrimary() const { return QColor(Qt::white); }
    // Tag behind primary text; stays light in the dark, where primary text on a dark tint is unreadable.
    QColor primarySoft() const { return m_dark ? QColor(0xC6, 0xDC, 0xFF) : QColor(0xE8, 0xF3, 0xFF); }
    // Unselected tiles, chips and tabs (selected ones take primary).
    QColor chip() const { return m_dark ? QColor(0x2E, 0x2E, 0x30) : QColor(0xF2, 0xF3, 0xF5); }
    // Prices to pay and destructive actions.
    QColor danger() const { return m_dark ? QColor(0xF7, 0x69, 0x65) : QColor(0xF5, 0x3F, 0x3F); }
    QColor dangerSoft() const { return m_dark ? QColor(0x4D, 0x1F, 0x1F) : QColor(0xFF, 0xEC, 0xE8); }
    // Member prices and balances.
    QColor accent() const { return m_dark ? QColor(0xFF, 0x9A, 0x2E) : QColor(0xFF, 0x7D, 0x00); }
    QColor accentSoft() const { return m_dark ? QColor(0x3D, 0x2A, 0x12) : QColor(0xFF, 0xF7, 0xE8); }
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
