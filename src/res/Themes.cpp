/*
 * Picks the dark or light mode and works out the colours that are too long for the header. Both
 * refresh() paths end in setDark(), which alone writes m_dark and emits changed().
 */
#include "Themes.h"

#include <QGuiApplication>
#include <QPalette>

Themes& Themes::instance() {
    static Themes themes;
    return themes;
}

void Themes::refresh() {
    const QString forced = qEnvironmentVariable("PLATTIX_THEME");
    if (forced == QLatin1String("dark") || forced == QLatin1String("light")) {
        setDark(forced == QLatin1String("dark"));
        return;
    }
    // The palette needs a GUI application; without one the mode stays as it was.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Qt 6.4 has no colour-scheme query: a dark window colour means a dark system.
        setDark(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    }
}

void Themes::setDark(bool dark) {
    if (m_dark == dark) {
        return;
    }
    // Set before the signal, so slots that read colours get the new mode.
    m_dark = dark;
    Q_EMIT changed();
}

QColor Themes::kitBand() const {
    const QColor action = kitAction();
    // Keeps 14 % of the distance to white, in whole numbers: (9, 132, 249) becomes (221, 238,
    // 255).
    const auto lighten = [](int channel) { return 255 - (255 - channel) * 14 / 100; };
    return QColor(lighten(action.red()), lighten(action.green()), lighten(action.blue()));
}

QVariantList Themes::rankColors() const {
    return {statusDanger(), statusWarning(), tone(QColor(0xFD, 0xD8, 0x35), QColor(0xFD, 0xD8, 0x35))};
}

QVariantList Themes::areaFill(const QColor& line) {
    // The line's own channels under the fill's alpha.
    return {QColor::fromRgbF(line.redF(), line.greenF(), line.blueF(), 0.3f),
            QColor::fromRgbF(line.redF(), line.greenF(), line.blueF(), 0.01f)};
}
