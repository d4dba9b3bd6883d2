// A day's counter sales without the service, then the sync: 1,000 cash sales taken into the outbox (the
// time from the tap until the sale is on disk), then the service comes back and the outbox goes to it
// (sales per second, the UI thread's longest stall meanwhile), and the outbox's size on disk.
#include "BenchProgram.h"
#include "FiguresOut.h"
#include "StandIn.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "flows/Outbox.h"
#include "flows/PaymentFlow.h"
#include "http/Connectivity.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/LocalStore.h"
#include "utils/SpUtil.h"
#include "utils/TicketPrinter.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The tickets go nowhere: the figures are the outbox's, not a printer's.
class Discard : public RawPrinter {
public:
    // Answers success at once, so no printer's speed or failure enters the time of a sale.
    QString print(const QString&, const QByteArray&) override { return QStringLiteral("success"); }
};

}  // namespace

// Loads the store with the service up, points the program at a dead address, times the cash sales,
// then points it back and times the outbox until it is empty. The run succeeds only when each sale
// was kept in the outbox and none is left after the sync.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    QTemporaryDir dir;
    Log::setFilePath(dir.filePath(QStringLiteral("app_log.log")));
    FiguresOut figures;
    int sales = 1000;
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--sales" && i + 1 < argc) {
            // Text that is no number reads as 0 and is raised to 1. At least one sale keeps saleMs
            // filled, which the median and back() below rely on.
            sales = std::max(1, QByteArray(argv[++i]).toInt());
        } else {
            std::fprintf(stderr, "usage: plattix-bench-offline [--sales N]\n");
            return 2;
        }
    }

    StandIn service;
    const QString base = service.start(dir.filePath(QStringLiteral("service.db")), {});
    if (base.isEmpty()) {
        std::fprintf(stderr, "plattix-service did not come up\n");
        return 2;
    }
    AppConfig::setRestBaseUrl(base);
    // Set before the program is composed, so that what reads it at start-up finds the run's
    // folder.
    qputenv("PLATTIX_DATA_DIR", dir.path().toUtf8());
    composeProgram(dir, QStringLiteral("PlattixBenchOffline"));
    TicketPrinter::setRawPrinter(std::make_shared<Discard>());
    SpUtil::setToken(StandIn::login(base, QStringLiteral("snake")));
    LoadingLogic& loading = Registry::instance().get<LoadingLogic>();
    Navigator::instance().replaceAll(QStringLiteral("/loading"));
    loading.startLoad();
    while (Navigator::instance().currentRoute() != QLatin1String("/layout") && loading.loadsRunning() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    LayoutState& layout = Registry::instance().get<LayoutState>();
    if (layout.goodsList().items().empty()) {
        std::fprintf(stderr, "the store did not load\n");
        return 2;
    }
    // A copy, so the sales do not depend on the list staying as it is.
    const Product dish = layout.goodsList().items().front();

    // The service goes: nothing listens at its address.
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Its number has to be read before close(), because
    // a closed server reports port 0; after that, connections to it are refused.
    closed.listen(QHostAddress::LocalHost, 0);
    AppConfig::setRestBaseUrl(QStringLiteral("http://127.0.0.1:%1/prod-api/").arg(closed.serverPort()));
    closed.close();
    Connectivity::instance().setProbeIntervals(60000, 60000);
    // This call is expected to fail and its result is dropped. It is there to make Connectivity
    // notice the loss, which the next check confirms before a sale is timed.
    QCoro::waitFor(HttpApi::call(Method::get, QStringLiteral("/user/profile")));
    if (Connectivity::instance().online()) {
        std::fprintf(stderr, "the service did not go\n");
        return 2;
    }

    SnakeLogic& logic = Registry::instance().get<SnakeLogic>();
    Outbox& outbox = Registry::instance().get<Outbox>();
    std::vector<double> saleMs;
    saleMs.reserve(size_t(sales));
    for (int i = 0; i < sales; ++i) {
        // Filling the cart stays outside the timer; the figure covers the payment alone.
        logic.addProduct(dish);
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(logic.pay()->pay(PaymentFlow::Way::cash));
        saleMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    QCoreApplication::processEvents();
    // Read before the service comes back, since the sync empties the outbox. The exit code
    // compares it with the number of sales.
    const int kept = outbox.pending();

    StallMeter stalls;
    AppConfig::setRestBaseUrl(base);
    stalls.start();
    QCoro::waitFor(HttpApi::call(Method::get, QStringLiteral("/user/profile")));  // the service is back
    while (outbox.pending() > 0 || outbox.syncing()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Gives up after 600 seconds; what is still pending then is reported as left and fails the
        // run.
        if (stalls.elapsedNs() > 600000000000LL) {
            break;
        }
    }
    const qint64 syncNs = stalls.elapsedNs();
    stalls.stop();
    const int left = outbox.pending();

    std::sort(saleMs.begin(), saleMs.end());
    const QString file = Registry::instance().get<LocalStore>().path();
    // SQLite's write-ahead log can hold data not yet moved into the main file, so both count. A
    // missing log has size 0.
    const double bytes = double(QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size());
    figures.show();
    std::printf("offline_sales: %d sales (%d kept)\n", sales, kept);
    std::printf("offline_sale_ms_median: %.2f ms\n", saleMs[saleMs.size() / 2]);
    // With 1,000 sales this is the sorted entry at index 990; with a single sale it is index 0.
    // The min keeps the index inside the vector.
    std::printf("offline_sale_ms_p99: %.2f ms\n",
                saleMs[std::min(saleMs.size() - 1, saleMs.size() * 99 / 100)]);
    std::printf("offline_sale_ms_worst: %.2f ms\n", saleMs.back());
    std::printf("sync_s: %.2f s (%d left)\n", syncNs / 1e9, left);
    // Only sales that reached the service count: 1,000 sales with none left after 20 s give 50.0
    // per second.
    std::printf("sync_sales_per_s: %.1f\n", (sales - left) / (syncNs / 1e9));
    std::printf("sync_ui_max_stall_ms: %.1f ms\n", stalls.maxStallMs());
    std::printf("outbox_mb: %.2f MB\n", bytes / (1024.0 * 1024.0));
    figures.hide();
    Registry::instance().clear();
    // Sales missing from the outbox before the sync fail the run just as sales left over after it
    // do.
    return left == 0 && kept == sales ? 0 : 1;
}
