// The quick cashier's product grid with the huge store (100,000 dishes) on screen, offscreen: the program
// starts as it does at the counter, loads the store from the stand-in service, and the grid is flicked
// through 5,000 tiles, one frame at a time. Each frame is drawn and read back (grabWindow), so a frame's
// figure holds the read-back too; a still frame is measured the same way for comparison.
#include "FiguresOut.h"
#include "FindItem.h"
#include "StandIn.h"
#include "components/shell/Shell.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "pages/welcome/WelcomeLogic.h"
#include "startup/App.h"
#include "utils/AppConfig.h"
#include "utils/SpUtil.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(PlattixPlugin)

namespace {

// Runs the event loop until the condition holds or the time is up.
template <class Condition>
bool waitFor(Condition condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

double frameMs(QQuickWindow& window) {
    QElapsedTimer timer;
    timer.start();
    window.grabWindow();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("PLATTIX_LOG_DIR", dir.path().toUtf8());
    qputenv("PLATTIX_SETTINGS_FILE", dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    FiguresOut figures;
    GuardedApplication app(argc, argv);
    GuardedApplication::setApplicationName(QStringLiteral("PlattixGridBench"));

    StandIn service;
    const QString base =
        service.start(dir.filePath(QStringLiteral("service.db")), {QStringLiteral("--huge-store")});
    if (base.isEmpty()) {
        std::fprintf(stderr, "plattix-service did not come up\n");
        return 2;
    }
    qputenv("PLATTIX_SERVICE_URL", base.toUtf8());
    AppConfig::applyArguments(GuardedApplication::arguments());
    Shell::loadFonts();
    QQmlApplicationEngine engine;
    ErrorHelper::spawn(App::initApp(engine), "start-up");

    // Signed in as the huge store's cashier, straight into the day's load.
    if (!waitFor([&] { return App::window(engine) && Navigator::instance().currentRoute() == "/login"; },
                 30000)) {
        std::fprintf(stderr, "no login window\n");
        return 1;
    }
    SpUtil::setToken(StandIn::login(base, QStringLiteral("huge")));
    jumpHomePage();
    QQuickWindow& window = *App::window(engine);
    QQuickItem* grid = nullptr;
    const bool shown = waitFor(
        [&] {
            grid = Navigator::instance().currentRoute() == "/layout"
                       ? findItem(window.contentItem(), QStringLiteral("productGrid"))
                       : nullptr;
            return grid && grid->property("count").toInt() >= 5000;
        },
        60000);
    if (!shown) {
        std::fprintf(stderr, "the product grid did not fill\n");
        return 1;
    }

    const double cellHeight = grid->property("cellHeight").toDouble();
    const int columns = std::max(1, int(grid->width() / grid->property("cellWidth").toDouble()));
    const int rows = 5000 / columns;
    std::vector<double> still;
    for (int i = 0; i < 30; ++i) {
        still.push_back(frameMs(window));
    }
    // A fast flick: half a row a frame.
    std::vector<double> frames;
    for (double y = 0; y <= rows * cellHeight; y += cellHeight / 2) {
        grid->setProperty("contentY", y);
        frames.push_back(frameMs(window));
    }
    std::sort(still.begin(), still.end());
    std::sort(frames.begin(), frames.end());

    figures.show();
    std::printf("grid_tiles_flicked: %d tiles\n", rows * columns);
    std::printf("grid_frames: %zu frames\n", frames.size());
    std::printf("grid_still_frame_ms: %.2f ms\n", still[still.size() / 2]);
    std::printf("grid_flick_median_frame_ms: %.2f ms\n", frames[frames.size() / 2]);
    std::printf("grid_flick_p99_frame_ms: %.2f ms\n", frames[frames.size() * 99 / 100]);
    std::printf("grid_flick_worst_frame_ms: %.2f ms\n", frames.back());
    figures.hide();
    return 0;
}
