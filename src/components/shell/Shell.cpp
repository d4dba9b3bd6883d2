#include "Shell.h"

#include "utils/AppConfig.h"
#include "utils/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

QHash<QString, QUrl>& overlayViews() {
    static QHash<QString, QUrl> views = {
        {QStringLiteral("dialog"), QUrl(QStringLiteral("qrc:/Plattix/components/kit/BrnDialogView.qml"))},
        {QStringLiteral("loading"), QUrl(QStringLiteral("qrc:/Plattix/components/kit/LoadingOverlay.qml"))},
        {QStringLiteral("pageLoading"),
         QUrl(QStringLiteral("qrc:/Plattix/components/kit/BrnPageLoading.qml"))},
        {QStringLiteral("upgrade"),
         QUrl(QStringLiteral("qrc:/Plattix/components/kit/UpgradeDialogView.qml"))},
    };
    return views;
}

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
    return overlayViews().value(kind);
}

void Shell::registerOverlay(const QString& kind, const QUrl& view) {
    overlayViews().insert(kind, view);
}

QString Shell::assetsDir() {
    return AppConfig::assetsDir();
}

QUrl Shell::asset(const QString& relativePath) const {
    return QUrl::fromLocalFile(assetsDir() + QLatin1Char('/') + relativePath);
}

void Shell::loadFonts() {
    const QString fonts = assetsDir() + QStringLiteral("/fonts/");
    s_fontFamily = loadFont(fonts + QStringLiteral("wqy-microhei.ttc"));
    s_iconFontFamily = loadFont(fonts + QStringLiteral("MaterialIcons-Regular.ttf"));
    if (!s_fontFamily.isEmpty()) {
        QFont font(s_fontFamily);
        QGuiApplication::setFont(font);
    }
}
