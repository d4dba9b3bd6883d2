/*
 * Starts the desktop program: it names the application, applies the command line, loads the fonts,
 * hands the QML engine to the start-up work and then runs the event loop.
 */
#include "components/shell/Shell.h"
#include "core/error/ErrorHelper.h"
#include "startup/App.h"
#include "utils/AppConfig.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlApplicationEngine>

Q_IMPORT_QML_PLUGIN(PlattixPlugin)

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    GuardedApplication::setOrganizationName(QStringLiteral("Plattix"));
    GuardedApplication::setApplicationName(QStringLiteral("Plattix"));
    GuardedApplication::setApplicationVersion(QStringLiteral(PLATTIX_VERSION));
    AppConfig::applyArguments(GuardedApplication::arguments());
    Shell::loadFonts();
    // Declared after app, so it is destroyed first.
    QQmlApplicationEngine engine;
    ErrorHelper::spawn(App::initApp(engine), "start-up");
    return GuardedApplication::exec();
}
