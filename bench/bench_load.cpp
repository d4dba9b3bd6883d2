// Runs the start-of-day data load headless against plattix-service with its large store (20,000
// dishes, 500 tables) or, with --huge-store, its huge one (100,000 dishes, 2,000 tables), and prints what it
// took.
#include "BenchProgram.h"
#include "FiguresOut.h"
#include "Memory.h"
#include "StandIn.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "http/HttpApi.h"
#include "pages/loading/LoadingLogic.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/SpUtil.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// Starts the service, composes the program against it, signs in and lets LoadingLogic run the load
// while StallMeter watches the UI thread. Memory and HTTP counters are read before and after, and
// the differences are the figures. It exits with 2 when it cannot start and 1 when the layout was
// not reached.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    QTemporaryDir dir;
    Log::setFilePath(dir.filePath(QStringLiteral("app_log.log")));
    FiguresOut figures;
    bool huge = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--huge-store") {
            huge = true;
        } else {
            std::fprintf(stderr, "usage: plattix-bench-load [--huge-store]\n");
            return 2;
        }
    }

    StandIn service;
    const QString base =
        service.start(dir.filePath(QStringLiteral("service.db")),
                      {huge ? QStringLiteral("--huge-store") : QStringLiteral("--large-store")});
    if (base.isEmpty()) {
        std::fprintf(stderr, "plattix-service did not come up\n");
        return 2;
    }
    AppConfig::setRestBaseUrl(base);

    composeProgram(dir, QStringLiteral("PlattixBenchLoad"));
    SpUtil::setToken(StandIn::login(base, huge ? QStringLiteral("huge") : QStringLiteral("large")));

    StallMeter stalls;

    // Read before the load begins, so that bytes_per_dish counts only what the process grew by
    // afterwards.
    const double rssBefore = rssMb();
    const HttpApi::Stats before = HttpApi::stats();
    LoadingLogic& loading = Registry::instance().get<LoadingLogic>();
    Navigator::instance().replaceAll(QStringLiteral("/loading"));
    stalls.start();
    loading.startLoad();
    // Ends when the layout shows or when no load is running any more, so a load that failed does
    // not hang the benchmark. The stall meter's 1 ms ticker keeps events coming, so the waiting
    // call wakes often enough to look again.
    while (Navigator::instance().currentRoute() != QLatin1String("/layout") && loading.loadsRunning() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const qint64 wallNs = stalls.elapsedNs();
    stalls.stop();
    const HttpApi::Stats after = HttpApi::stats();
    const bool reached = Navigator::instance().currentRoute() == QLatin1String("/layout");

    LayoutState& state = Registry::instance().get<LayoutState>();
    figures.show();
    std::printf("load_wall_ms: %.1f ms\n", wallNs / 1e6);
    std::printf("load_bytes: %lld bytes\n",
                static_cast<long long>(after.bytesReceived - before.bytesReceived));
    // Taking differences leaves out what was parsed before the load; the time LoadingLogic itself
    // spent decoding is added on top.
    std::printf("load_decode_ms: %.1f ms\n", (after.parseNs - before.parseNs + loading.decodeNs()) / 1e6);
    std::printf("ui_max_stall_ms: %.1f ms\n", stalls.maxStallMs());
    const double rssAfter = rssMb();
    std::printf("rss_mb_after_load: %.1f MB\n", rssAfter);
    std::printf("dishes_loaded: %d dishes\n", state.goodsList().count());
    // Guards the division. As an example, 50 MB of growth over 20,000 dishes gives 50 × 1,048,576
    // / 20,000, printed as 2621 bytes.
    if (state.goodsList().count() > 0) {
        // What the load added, per dish: the catalogue is by far the largest part of it.
        std::printf("bytes_per_dish: %.0f bytes\n",
                    (rssAfter - rssBefore) * 1024 * 1024 / state.goodsList().count());
    }
    std::printf("tables_loaded: %d tables\n", state.tableList().count());

    // Closes the store's connection while the temporary folder still exists; the folder goes when
    // main returns.
    finishProgram();
    return reached ? 0 : 1;
}
