// Cold start of the program up to a drawn login window: the same start-up as plattix, offscreen,
// without a service (the start's data load fails at once and ends on the login page).
#include "FiguresOut.h"
#include "FindItem.h"
#include "components/shell/Shell.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "utils/AppConfig.h"
#if __has_include("startup/App.h")
#include "startup/App.h"
#else
#include "core/app/App.h"
#endif

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(PlattixPlugin)

namespace {

// Milliseconds since the process was started, from the kernel's record of it.
double sinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("PLATTIX_LOG_DIR", dir.path().toUtf8());
    qputenv("PLATTIX_SETTINGS_FILE", dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("PLATTIX_SERVICE_URL", "http://127.0.0.1:9/prod-api/");
    FiguresOut figures;
    GuardedApplication app(argc, argv);
    GuardedApplication::setApplicationName(QStringLiteral("PlattixStartupBench"));
    AppConfig::applyArguments(GuardedApplication::arguments());
    Shell::loadFonts();
    QQmlApplicationEngine engine;
    ErrorHelper::spawn(App::initApp(engine), "start-up");

    double processMs = -1;
    double mainMs = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QQuickWindow* window = App::window(engine);
        if (!window || Navigator::instance().currentRoute() != QLatin1String("/login") ||
            !findItem(window->contentItem(), QStringLiteral("loginButton"))) {
            return;
        }
        poll.stop();
        // The login window counts once it has been drawn.
        window->grabWindow();
        processMs = sinceProcessStart();
        mainMs = double(sinceMain.nsecsElapsed()) / 1e6;
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    poll.start(1);
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    GuardedApplication::exec();
    figures.show();
    std::printf("cold_start_to_login_ms: %.1f ms\n", processMs);
    std::printf("main_to_login_ms: %.1f ms\n", mainMs);
    return processMs < 0 ? 1 : 0;
}
