/*
 * Gives the views their way to C++ objects, overlay views, assets and fonts. Most calls pass
 * straight on to the navigator, the registry or the application's configuration; loadFonts() fills
 * the static family names that the font properties return. It needs a running QGuiApplication and
 * belongs before the views read those constant properties.
 */
#include "Shell.h"

#include "core/base/Registry.h"
#include "core/support/Log.h"
#include "utils/AppConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSEngine>

namespace {

// Returns the first family the file provides, or an empty string when it can't be loaded.
QString loadFont(const QString& path) {
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        Log::d(QStringLiteral("字体加载失败: ") + path);
        return QString();
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

}  // namespace

QUrl Shell::overlayView(const QString& kind) const {
    return Navigator::instance().overlayView(kind);
}

QString Shell::assetsDir() {
    return AppConfig::assetsDir();
}

QObject* Shell::registered(const QString& className) const {
    QObject* object = Registry::instance().findByClassName(className.toLatin1());
    if (object) {
        // QML may otherwise take ownership of a parentless object returned from an invokable
        // method and delete it.
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
    return object;
}

QUrl Shell::asset(const QString& relativePath) const {
    return QUrl::fromLocalFile(assetsDir() + QLatin1Char('/') + relativePath);
}

void Shell::loadFonts() {
    const QString fonts = assetsDir() + QStringLiteral("/fonts/");
    s_fontFamily = loadFont(fonts + QStringLiteral("wqy-microhei.ttc"));
    s_iconFontFamily = loadFont(fonts + QStringLiteral("MaterialIcons-Regular.ttf"));
    // Formulas fall back to the application font when these are missing.
    loadFont(fonts + QStringLiteral("KaTeX_Main-Regular.ttf"));
    // The family name is dropped here, as adding the file already makes the font available by
    // name.
    loadFont(fonts + QStringLiteral("KaTeX_Math-Italic.ttf"));
    // If the font failed to load, the application font stays as it was.
    if (!s_fontFamily.isEmpty()) {
        QFont font(s_fontFamily);
        QGuiApplication::setFont(font);
    }
}
