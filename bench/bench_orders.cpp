// Pages through the large store's order history (10,000 orders, 100 a page) headless against
// plattix-service, and prints what a page took: on the wire and to apply.
#include "BenchProgram.h"
#include "FiguresOut.h"
#include "StandIn.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "http/HttpApi.h"
#include "http/OrderApi.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/SpUtil.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sends one request and waits for its end in a nested event loop. The body is returned whatever
// the outcome, so after an error it may be empty or hold an error answer. The reply is released
// through deleteLater once it has been read.
QByteArray fetch(const QUrl& url, const QByteArray& method = "GET", const QByteArray& body = {},
                 const QString& token = {}) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty()) {
        request.setRawHeader("authorization", "Bearer " + token.toUtf8());
    }
    QNetworkReply* reply = HttpApi::createInstance().sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: 1, 2, 3, 4 gives 3. No values give 0.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

// Measures in two passes. The first pages through the whole history with OrderLogic, network
// included; the second fetches the first 20 pages raw and times only the work of applying each. A
// run that listed no order exits with 1.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    QTemporaryDir dir;
    Log::setFilePath(dir.filePath(QStringLiteral("app_log.log")));
    FiguresOut figures;

    // Taken once and used for the service's history end and for both queries, so a run across
    // midnight keeps asking for the same days.
    const QDate lastDay = QDate::currentDate();
    StandIn service;
    const QString base = service.start(dir.filePath(QStringLiteral("service.db")),
                                       {QStringLiteral("--large-store"), QStringLiteral("--history-end"),
                                        lastDay.toString(QStringLiteral("yyyyMMdd"))});
    if (base.isEmpty()) {
        std::fprintf(stderr, "plattix-service did not come up\n");
        return 2;
    }
    AppConfig::setRestBaseUrl(base);

    composeProgram(dir, QStringLiteral("PlattixBenchOrders"));
    const QString token = StandIn::login(base, QStringLiteral("large"));
    SpUtil::setToken(token);

    LayoutState& layout = Registry::instance().get<LayoutState>();
    OrderState& state = Registry::instance().get<OrderState>();
    OrderLogic& orders = Registry::instance().get<OrderLogic>();
    layout.setPageSize(100);
    // Both ends are picked days, so 59 days back covers 60 days.
    state.setPickedStart(lastDay.addDays(-59));
    state.setPickedEnd(lastDay);

    StallMeter stalls;

    std::vector<double> roundTrips;
    std::vector<double> applies;
    int64_t listed = 0;
    stalls.start();
    // Has no fixed end: it stops at an empty page or at one without a successor. 10,000 orders at
    // 100 a page make 100 round trips. An empty page's trip is recorded too, because the time is
    // pushed before the check.
    for (int page = 1;; ++page) {
        state.setPageNum(page);
        QElapsedTimer trip;
        trip.start();
        QCoro::waitFor(orders.refreshOrderList());
        roundTrips.push_back(trip.nsecsElapsed() / 1e6);
        if (layout.orderList().items().empty()) {
            break;
        }
        listed += int64_t(layout.orderList().items().size());
        if (!layout.orderPaging().hasNextPage) {
            break;
        }
    }
    stalls.stop();

    // Applying an answer that has arrived: its JSON, the records, the list and the paging record.
    OrderListQuery query;
    // The same page size and days as in the first pass, so the pages applied here match the ones
    // listed there.
    query.pageSize = 100;
    query.start = lastDay.addDays(-59);
    query.end = lastDay;
    for (int page = 1; page <= 20; ++page) {
        query.pageNum = page;
        // Fetched before the timer starts, which keeps the network out of the apply figure.
        const QByteArray body =
            fetch(HttpApi::requestUrl(base, OrderApi::listQuery(query)), "GET", {}, token);
        QElapsedTimer apply;
        apply.start();
        simdjson::dom::parser parser;
        // simdjson reads in blocks beyond the end of the text and needs padding there, which this
        // copy provides. The copy is part of the measured time.
        const simdjson::padded_string text(body.constData(), size_t(body.size()));
        const JsonElement root = parser.parse(text);
        OrderPaging paging = OrderPaging::fromJson(root["data"]);
        // The list has to be taken before the next line moves paging away.
        layout.orderList().assign(paging.list);
        layout.setOrderPaging(std::move(paging));
        applies.push_back(apply.nsecsElapsed() / 1e6);
    }

    figures.show();
    std::printf("orders_listed: %lld orders\n", static_cast<long long>(listed));
    std::printf("order_pages: %zu pages\n", roundTrips.size());
    std::printf("order_page_apply_ms: %.2f ms\n", median(applies));
    // The loop above pushes 20 values without a way out, so there is an element to dereference.
    std::printf("order_page_apply_max_ms: %.2f ms\n", *std::max_element(applies.begin(), applies.end()));
    std::printf("order_page_round_trip_ms: %.2f ms\n", median(roundTrips));
    std::printf("ui_max_stall_ms: %.1f ms\n", stalls.maxStallMs());

    finishProgram();
    return listed > 0 ? 0 : 1;
}
