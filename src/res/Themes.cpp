/*
 * Keeps one process-wide dark flag, set from the environment or the system palette, and signals
 * when it flips.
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
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Qt 6.4 has no colour-scheme query: a dark window colour means a dark system.
        setDark(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    }
}

void Themes::setDark(bool dark) {
    // An unchanged mode emits nothing, so a repeated refresh does not make every bound colour
    // evaluate again.
    if (m_dark == dark) {
        return;
    }
    m_dark = dark;
    Q_EMIT changed();
}
