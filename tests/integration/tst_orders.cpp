/*
 * Drives the order list page's logic against a service fixture and checks both ends: the request
 * lines the server recorded, and the list, paging and texts left in LayoutState, OrderState and
 * OrderLogic. One signed-in fixture serves the whole run, so init() puts page, clock, days,
 * filters and faults back before each test or data row and then empties the request log. A test
 * either blocks on a returned task through run(), or calls a method that returns early and turns
 * the event loop with settle(), qWait or a QTRY macro until the answer is in.
 */
#include "CashierFixture.h"
#include "components/ScreenUtil.h"
#include "components/kit/BrnCalendar.h"
#include "components/kit/BrnDialog.h"
#include "core/base/NavigationHistoryObserver.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/base/RouteHistoryObserver.h"
#include "core/support/Clock.h"
#include "http/OrderApi.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "session/LayoutState.h"

#include <QCoroTask>

namespace {

// Also the search text of listRequests() and the path that faults are set on. Detail requests such
// as GET /prod-api/order/ORD14 do not contain it, so they are not counted as list requests.
const QString kListPath = "/prod-api/order/list";

// Matches the form of the server's recorded lines: method, space, path and query. Tests compare
// the whole string, so the order of the parameters counts too.
QString listRequest(const QString& query) {
    return "GET " + kListPath + "?" + query;
}

// A paid counter order of store S1001 made at that time (yyyyMMddHHmmss).
QJsonObject counterOrder(const QString& number, const QString& created, const QString& payStatus = "0000") {
    // Payment is stamped with the creation time, cut after the eighth character: 20240308093005
    // gives payDate 20240308 and payTime 093005.
    return QJsonObject{{"merOrderNo", number},      {"storeCd", "S1001"},  {"proId", "HY1003"},
                       {"orderWindDesc", ""},       {"ext3", "0007"},      {"createdTime", created},
                       {"payStatus", payStatus},    {"payType", "TX6666"}, {"payDate", created.left(8)},
                       {"payTime", created.mid(8)}, {"orderAmt", 12.5},    {"orderDetailList", QJsonArray{}}};
}

}  // namespace

// The order history's list against the stand-in service: the query, paging, filters, days, the rows'
// cells and the return to the page.
class OrdersTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, which it is built on, so it is destroyed before the directory is
    // removed.
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Points into m_cashier and is not owned; null until initTestCase() has built the fixture.
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();

    // Looked up on each call instead of being held as a member, because registration happens in
    // initTestCase(), after this object is constructed.
    OrderLogic& orders() { return Registry::instance().get<OrderLogic>(); }
    OrderState& orderState() { return Registry::instance().get<OrderState>(); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    LayoutLogic& layoutLogic() { return Registry::instance().get<LayoutLogic>(); }
    ServiceServer& server() { return *m_service->server; }
    // Spins the event loop until the task is finished, so what the task itself changes can be
    // checked on the next line without further waiting.
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
    // Reads as an empty string when the toast has no text, which is how the tests express that
    // none is shown.
    QString toast() const { return nav.toast().value("text").toString(); }
    QStringList listRequests() { return server().requests().filter(kListPath); }
    // Gives pending requests and queued events about 100 ms in five turns. A fixed wait is needed
    // where a test proves that nothing was sent; a QTRY macro would succeed at once there.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(20);
        }
    }
    // Searches the whole file, so a line written by an earlier test matches as well; look for a
    // text that only the tested step produces. A file that cannot be opened counts as not logged.
    bool logged(const QString& text) const {
        QFile file(Log::filePath());
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text);
    }
    // Finds the role number by its name with a reverse lookup. A misspelt name yields key 0,
    // Qt::DisplayRole, and not an error, so a wrong role shows up as an odd cell value.
    QVariant cell(const char* role, int row = 0) {
        ListModel& model = layout().orderList();
        const QHash<int, QByteArray> roles = model.roleNames();
        return model.data(model.index(row), roles.key(role));
    }
    // Sets the paging of the last answer and the page number in OrderState together, since they
    // are kept in two places and a test needs them to agree. The other paging fields keep their
    // values.
    void setPaging(int64_t pageNum, int64_t pages, bool hasNext) {
        OrderPaging paging = layout().orderPaging();
        paging.pageNum = pageNum;
        paging.pages = pages;
        paging.hasNextPage = hasNext;
        layout().setOrderPaging(paging);
        orderState().setPageNum(int(pageNum));
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixOrdersTest");
        // The service belongs to the fixture, so this pointer can be taken only after the fixture
        // exists.
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        // As the start-up wires them.
        nav.attachObserver(&NavigationHistoryObserver::instance());
        RouteHistoryObserver::init();
        m_cashier->signInAndLoad("snake");
        // Two weeks of March 2024 the demo history never reaches.
        for (int day = 1; day <= 14; ++day) {
            const QString created = QString("202403%1120000").arg(day, 2, 10, QChar('0'));
            // A failure here ends initTestCase(), and Qt Test then skips the test functions, which
            // depend on these rows.
            QVERIFY(server().store().addOrder("S1001", QString("ORD%1").arg(day), created,
                                              counterOrder(QString("ORD%1").arg(day), created)));
        }
    }

    // Runs before each test and each data row. Faults go first so that none hits the reloads
    // below, and the clock is set before those reloads because the requested days come from it.
    // The page size is not reset here, so a test that changes it must restore it.
    void init() {
        nav.setTimeScale(0.01);
        nav.replaceAll("/layout");
        layoutLogic().selectMenu(1);
        // The layout binds the page to its route when it builds it.
        orders().rebind(nav.topPage());
        m_service->clearFaults();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
        // With no picked days the list covers the week up to the fixed clock's date; a range left
        // by dateDialog() would otherwise shift the later queries.
        orderState().setPickedStart(std::nullopt);
        orderState().setPickedEnd(std::nullopt);
        // Choosing a filter sends a list request even if the row is already chosen. That is why
        // settle() has to come before clearRequests(): otherwise these requests would be counted
        // in the test.
        orders().choosePayStatus(0);
        orders().choosePayType(0);
        settle();
        server().clearRequests();
        // Comes after the reloads so that a toast raised by them is removed along with one from
        // the previous test.
        nav.dismissToast(nav.toast().value("id").toInt());
    }

    // The fixed time is shared by the whole process, so it is lifted once the tests are done.
    void cleanupTestCase() { Clock::setFixed(std::nullopt); }

    void queryAsSent_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("query");
        QTest::newRow("15 March")
            << QDateTime(QDate(2024, 3, 15), QTime(12, 0))
            << "payType=all&pageSize=10&pageNum=1&proId='HY1003'&startTime=20240308000000"
               "&endTime=20240315235959&payStatus=all";
        // Seven days back from 5 January 2025 is 29 December 2024, so month and year both change.
        // The window runs from 00:00:00 of that day to 23:59:59 of today, whatever the time of day
        // is.
        QTest::newRow("5 January, across the year")
            << QDateTime(QDate(2025, 1, 5), QTime(0, 30))
            << "payType=all&pageSize=10&pageNum=1&proId='HY1003'&startTime=20241229000000"
               "&endTime=20250105235959&payStatus=all";
    }

    void queryAsSent() {
        QFETCH(QDateTime, now);
        QFETCH(QString, query);
        Clock::setFixed(now);
        run(orders().refreshOrderList(true));
        // Comparing the complete list also proves that one refresh sends exactly one request.
        QCOMPARE(listRequests(), QStringList{listRequest(query)});
        // The expected text is built with dayText() itself, so this checks the days and not their
        // format; dateDialog() compares against literal text.
        QCOMPARE(orders().dateBarText(),
                 OrderLogic::dayText(now.addDays(-7).date()) + " - " + OrderLogic::dayText(now.date()));
    }

    void listAndCountFollowTheAnswer() {
        layout().setPageSize(5);
        // Restores the size even when a failing QCOMPARE returns early. Other tests expect
        // pageSize=10 in their queries.
        const auto restore = qScopeGuard([this] { layout().setPageSize(10); });
        run(orders().refreshOrderList(true));
        QCOMPARE(layout().orderList().items().size(), size_t(5));  // 8 March to 14 March, 5 a page
        QCOMPARE(orders().countText(), QString("共7条记录"));
        QCOMPARE(cell("merOrderNo").toString(), QString("ORD14"));  // newest first
        // Returns before the answer arrives, hence the QTRY below. Seven orders at five a page
        // leave two here, ORD9 and ORD8, so row 1 is ORD8.
        orders().changePage(2);
        QTRY_COMPARE(layout().orderList().items().size(), size_t(2));
        QCOMPARE(cell("merOrderNo", 1).toString(), QString("ORD8"));
        // Past the last page: no rows, the real count.
        orderState().setPageNum(3);
        run(orders().refreshOrderList());
        QVERIFY(layout().orderList().items().empty());
        QCOMPARE(orders().countText(), QString("共7条记录"));
    }

    void paging_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("sentPage");  // 0: nothing sent
        QTest::addColumn<QString>("shownToast");
        // Only the step past the last page tells the cashier something; the step below page 1 is
        // dropped silently. The last row shows that a false hasNextPage does not stop a step back.
        QTest::newRow("plus on the last page") << 3 << 3 << false << +1 << 0 << "没有更多订单了~";
        QTest::newRow("minus on page 1") << 1 << 3 << true << -1 << 0 << "";
        QTest::newRow("plus with a next page") << 2 << 3 << true << +1 << 3 << "";
        QTest::newRow("minus on page 3") << 3 << 3 << false << -1 << 2 << "";
    }

    void paging() {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(bool, hasNext);
        QFETCH(int, step);
        QFETCH(int, sentPage);
        QFETCH(QString, shownToast);
        setPaging(page, pages, hasNext);
        // changePage() takes the target page, not the step: 3 with +1 asks for page 4, which is
        // refused when there is no next page.
        orders().changePage(orderState().pageNum() + step);
        // Checked before the loop turns again, so the toast has to be raised within changePage()
        // itself.
        QCOMPARE(toast(), shownToast);
        settle();
        if (sentPage == 0) {
            QVERIFY(listRequests().isEmpty());
            QCOMPARE(orderState().pageNum(), page);  // the stepper shows the old page
        } else {
            QCOMPARE(listRequests().size(), 1);
            // The ampersands on both sides keep page 3 from matching page 30 or 13.
            QVERIFY(listRequests().first().contains(QString("&pageNum=%1&").arg(sentPage)));
        }
    }

    // Pairs a menu row with the code it sends. In the status menu row 1 is 0003 and row 3 is
    // refund; in the pay type menu row 2 is TX6666 and row 4 is miniapp. The menu not under test
    // stays at all, as init() left it.
    void filterStartsAtPageOne_data() {
        QTest::addColumn<bool>("payStatusMenu");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("待支付") << true << 1
                                << "payType=all&pageSize=10&pageNum=1&proId='HY1003'"
                                   "&startTime=20240308000000&endTime=20240315235959&payStatus=0003";
        QTest::newRow("现金支付") << false << 2
                                  << "payType=TX6666&pageSize=10&pageNum=1&proId='HY1003'"
                                     "&startTime=20240308000000&endTime=20240315235959&payStatus=all";
        QTest::newRow("小程序支付") << false << 4
                                    << "payType=miniapp&pageSize=10&pageNum=1&proId='HY1003'"
                                       "&startTime=20240308000000&endTime=20240315235959&payStatus=all";
        QTest::newRow("已退款") << true << 3
                                << "payType=all&pageSize=10&pageNum=1&proId='HY1003'"
                                   "&startTime=20240308000000&endTime=20240315235959&payStatus=refund";
        // Choosing the current row is not ignored: it reloads from page 1 like a change does.
        QTest::newRow("the chosen one again") << true << 0
                                              << "payType=all&pageSize=10&pageNum=1&proId='HY1003'"
                                                 "&startTime=20240308000000&endTime=20240315235959"
                                                 "&payStatus=all";
    }

    void filterStartsAtPageOne() {
        QFETCH(bool, payStatusMenu);
        QFETCH(int, row);
        QFETCH(QString, expected);
        // Starts on page 4 of 6, so that pageNum=1 in the request can only come from the filter
        // choice.
        setPaging(4, 6, true);
        payStatusMenu ? orders().choosePayStatus(row) : orders().choosePayType(row);
        settle();
        QCOMPARE(listRequests(), QStringList{listRequest(expected)});
        QCOMPARE(payStatusMenu ? orders().payStatusRow() : orders().payTypeRow(), row);
    }

    void dateDialog_data() {
        QTest::addColumn<QString>("action");  // confirm, cancel, outside
        QTest::addColumn<QStringList>("sent");
        // Confirming keeps the current page number, here 2, unlike a filter choice, which goes
        // back to page 1.
        const QString page2 =
            "payType=all&pageSize=10&pageNum=2&proId='HY1003'&startTime=20240302000000"
            "&endTime=20240306235959&payStatus=all";
        QTest::newRow("confirm: page 2 of the new days") << "confirm" << QStringList{listRequest(page2)};
        QTest::newRow("cancel: nothing sent") << "cancel" << QStringList{};
        QTest::newRow("a tap outside: nothing sent") << "outside" << QStringList{};
    }

    void dateDialog() {
        QFETCH(QString, action);
        QFETCH(QStringList, sent);
        setPaging(2, 3, true);
        const int dialog = orders().showDateDialog();
        QCOMPARE(nav.topProps().value("title").toString(), QString("选择订单日期"));
        // The calendar travels in the dialog's properties as a plain QObject pointer. The cast
        // gives null for another type, so it is verified before use.
        auto* calendar = qobject_cast<BrnCalendar*>(nav.topProps().value("calendar").value<QObject*>());
        QVERIFY(calendar);
        // The later day is tapped first on purpose: 6 then 2 March must still give a range from 2
        // to 6 March.
        calendar->tapDay(calendar->indexOf(QDate(2024, 3, 6)));
        calendar->tapDay(calendar->indexOf(QDate(2024, 3, 2)));
        // Stored at once, whatever the dialog ends with.
        QCOMPARE(orderState().pickedStart(), std::optional<QDate>(QDate(2024, 3, 2)));
        QCOMPARE(orderState().pickedEnd(), std::optional<QDate>(QDate(2024, 3, 6)));
        QCOMPARE(orders().dateBarText(), QString("2024年3月2日 - 2024年3月6日"));
        if (action == "outside") {
            nav.tapBarrier(dialog);
        } else {
            nav.act(dialog, action);
        }
        settle();
        QVERIFY(!nav.isOpen(dialog));
        // For cancel and a tap outside the list stays unrequested although the picked days have
        // already changed in OrderState.
        QCOMPARE(listRequests(), sent);
        // A new dialog starts with a new calendar, nothing chosen.
        const int again = orders().showDateDialog();
        auto* fresh = qobject_cast<BrnCalendar*>(nav.topProps().value("calendar").value<QObject*>());
        // OrderState still holds 2 and 6 March at this point, so an empty start shows that the
        // stored range is not carried into the new calendar.
        QVERIFY(fresh && !fresh->startDate());
        // Closes the second dialog so that it does not stay open over the page for the next data
        // row.
        nav.act(again, "cancel");
    }

    void refreshGoesToPageOne() {
        // Page 3 of 5 is set first, so that a request which merely kept the current page would be
        // noticed.
        setPaging(3, 5, true);
        orders().refreshFirstPage();
        settle();
        QCOMPARE(listRequests().size(), 1);
        QVERIFY(listRequests().first().contains("&pageNum=1&"));
    }

    // Two requests overlap and the older one is answered last. Its answer must be dropped, or the
    // list would show orders that do not fit the chosen filter.
    void onlyTheLatestAnswerApplies() {
        m_service->fault(kListPath, "delay", 200, {}, 600);
        orders().reload(true);  // the slow one: every order of the week
        // Lets the first request reach the service while the delay is in force. Lifting the fault
        // afterwards leaves the second request undelayed, so it overtakes the first.
        QTest::qWait(100);
        m_service->clearFaults();
        orders().choosePayStatus(1);  // none is unpaid
        QTRY_COMPARE(listRequests().size(), 2);
        QTRY_COMPARE(orders().countText(), QString("共0条记录"));
        // Longer than the 600 ms delay, so the old answer has had time to arrive. Without this
        // wait the checks below would pass before it could do harm.
        QTest::qWait(800);
        QCOMPARE(orders().countText(), QString("共0条记录"));
        QVERIFY(layout().orderList().items().empty());
    }

    void aFailedReloadKeepsTheListAndSaysSo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("status 500") << "status"
                                    << R"({"code":500,"message":"系统繁忙"})"
                                    << "系统繁忙";
        // An empty message means that the wording is left open: the test then asks only for some
        // toast.
        QTest::newRow("not JSON") << "malformed"
                                  << ""
                                  << "";
        // The answer is valid JSON with code 0, so the failure arises only while the order itself
        // is read. The total of 1 and the new paging must not be applied in that case either.
        QTest::newRow("an unreadable order")
            << "body"
            << R"({"code":0,"message":"ok","data":{"total":1,"pageNum":1,"pageSize":10,"pages":1,)"
               R"("hasNextPage":false,"list":[{"merOrderNo":"X1","orderDetailList":[{"tableId":"7"}]}]}})"
            << "订单数据有误";
    }

    void aFailedReloadKeepsTheListAndSaysSo() {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        QFETCH(QString, message);
        // A good load comes first so that there are rows and paging to keep; the copies taken next
        // are compared after the failing one.
        run(orders().refreshOrderList(true));
        const auto before = layout().orderList().items();
        const OrderPaging paging = layout().orderPaging();
        // With an empty list the comparison further down would hold even if the failure had
        // cleared it.
        QVERIFY(!before.empty());
        m_service->fault(kListPath, kind, kind == "status" ? 500 : 200, body);
        run(orders().refreshOrderList(true));
        QVERIFY(layout().orderList().items() == before);
        QVERIFY(layout().orderPaging() == paging);
        QVERIFY(!toast().isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(toast(), message);
        }
    }

    void untilARangeIsPickedTheWeekMovesWithTheClock() {
        run(orders().refreshOrderList());
        // Twelve hours and five minutes later the date is 16 March, so the window moves from 8-15
        // to 9-16 March. The days must be worked out for each request and not stored as a picked
        // range.
        Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(0, 5)));  // past midnight
        run(orders().refreshOrderList());
        QCOMPARE(listRequests().size(), 2);
        QVERIFY(listRequests().last().contains("startTime=20240309000000&endTime=20240316235959"));
        QCOMPARE(orders().dateBarText(), QString("2024年3月9日 - 2024年3月16日"));
    }

    void cells_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>(
            "expected");  // kind, table, created, paid, tag, second, pay type, amount
        // An empty orderWindDesc makes it 快餐, and the table cell then shows ext3. The whole number
        // 12 is shown without decimals.
        QTest::newRow("counter, paid in cash")
            << R"({"merOrderNo":"A1","orderWindDesc":"","ext3":"0012","createdTime":"20240308093005",)"
               R"("payStatus":"0000","payType":"TX6666","payDate":"20240308","payTime":"093512","orderAmt":12})"
            << QStringList{"快餐",     "0012", "2024-03-08 09:30:05", "2024-03-08 09:35:12", "支付成功", "",
                           "现金支付", "￥12"};
        // A filled orderWindDesc makes it 桌餐 with tableName in the table cell, and ext3 is not
        // used. The created time has 13 digits instead of 14 and gives an empty cell. The paid
        // cell is empty too, although payDate and payTime are present.
        QTest::newRow("table, unpaid, half amount")
            << R"({"merOrderNo":"A2","orderWindDesc":"3","tableName":"A1","ext3":"0001",)"
               R"("createdTime":"2024030809300","payStatus":"0003","payType":"TX4513","payDate":"20240308",)"
               R"("payTime":"093512","orderAmt":12.5})"
            << QStringList{"桌餐", "A1", "", "", "待支付", "", "小程序支付", "￥12.5"};
        // A missing orderWindDesc counts as 桌餐, unlike an empty one. Refund state 0010 splits its
        // tag over two cells, 部分 and 退款, and a missing amount shows as a dash.
        QTest::newRow("no kind, no table, no amount")
            << R"({"merOrderNo":"A3","payStatus":"0009","refundSta":"0010"})"
            << QStringList{"桌餐", "", "", "", "部分", "退款", "", "-"};
        // The refund state wins over the paid status 0000. A pay type without a text of its own is
        // shown as its code, and 12.0 keeps its decimal where 12 has none.
        QTest::newRow("full refund, a code of its own, 12.0")
            << R"({"merOrderNo":"A4","refundSta":"0005","payStatus":"0000","payType":"CASH","orderAmt":12.0})"
            << QStringList{"桌餐", "", "", "", "全额退款", "", "CASH", "￥12.0"};
        // The status is 0000 as in the first row, yet pay type TX9600 turns the tag from 支付成功 into
        // 退款成功.
        QTest::newRow("refunded by the service")
            << R"({"merOrderNo":"A5","orderWindDesc":"","payStatus":"0000","payType":"TX9600"})"
            << QStringList{"快餐", "", "", "", "退款成功", "", "退款", "-"};
        // A status without a text appears as the bare code.
        QTest::newRow("0007") << R"({"merOrderNo":"A6","payStatus":"0007"})"
                              << QStringList{"桌餐", "", "", "", "0007", "", "", "-"};
    }

    void cells() {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        Json record = Json::parse(json.toStdString());
        // Adds the empty detail list here so that the rows above can be limited to the fields
        // their cells depend on.
        if (!record.contains("orderDetailList")) {
            record["orderDetailList"] = Json::array();
        }
        // The parser owns the memory behind the parsed element, so it must live until fromJson()
        // has read it.
        simdjson::dom::parser parser;
        const std::string text = record.dump();
        layout().orderList().assign({OrderInf::fromJson(parser.parse(text))});
        // In the same order as the expected lists, which need eight entries each because they are
        // read by index.
        const char* roles[] = {"kindText", "tableText", "createdText", "paidText",
                               "tagText",  "tagSecond", "payTypeText", "amountText"};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(cell(roles[i]).toString(), expected[i]);
        }
    }

    void emptyResult() {
        // The window becomes 25 May to 1 June 2031, far from the orders of March 2024. An empty
        // answer counts as a success: the rows are cleared and the count reads 0.
        Clock::setFixed(QDateTime(QDate(2031, 6, 1), QTime(12, 0)));
        run(orders().refreshOrderList(true));
        QVERIFY(layout().orderList().items().empty());
        QCOMPARE(orders().countText(), QString("共0条记录"));
    }

    void choosingARowLoadsItsDetail() {
        run(orders().refreshOrderList(true));
        // The number and the row are set at once, while the detail arrives with a later answer;
        // hence the plain compares and then a QTRY.
        orders().chooseOrder(0);
        QCOMPARE(orderState().selectedOrderNo(), QString("ORD14"));
        QCOMPARE(orders().selectedRow(), 0);
        QTRY_COMPARE(orderState().detailOrderNo(), QString("ORD14"));
        QCOMPARE(server().requests().last(), QString("GET /prod-api/order/ORD14"));
        // A number is one path segment, also on the wire; a failure leaves a log line and no detail.
        const QString path = OrderApi::orderPath("A/B?c");
        // Left unencoded, the slash would split the number into two segments and the question mark
        // would start a query.
        QCOMPARE(path, QString("/order/A%2FB%3Fc"));
        // Guards against double encoding: the percent signs must not become %25 when the full
        // address is built.
        QCOMPARE(HttpApi::requestUrl("http://h/prod-api/", path).toEncoded(),
                 QByteArray("http://h/prod-api/order/A%2FB%3Fc"));
        // The failure has to end inside the task, since an exception leaving it would be thrown
        // again by run() and break the test.
        run(orders().fetchOrderDetail("A/B?c"));
        QVERIFY(logged("订单详情加载失败"));
    }

    void aLateDetailForAnotherRowIsDropped() {
        run(orders().refreshOrderList(true));
        // Only the detail of ORD14 is slowed down, by 500 ms. The rows run newest first, so row 0
        // is ORD14 and row 1 is ORD13.
        m_service->fault("/prod-api/order/ORD14", "delay", 200, {}, 500);
        orders().chooseOrder(0);
        QTest::qWait(100);
        m_service->clearFaults();
        orders().chooseOrder(1);
        QTRY_COMPARE(orderState().detailOrderNo(), QString("ORD13"));
        // Outlasts the delay, so the answer for ORD14 has had its chance to overwrite the detail
        // of ORD13.
        QTest::qWait(700);
        QCOMPARE(orderState().detailOrderNo(), QString("ORD13"));
    }

    void aNewListClosesADialogOverThePageOnly() {
        const int dialog = BrnDialog::showNotice("提示", "内容", "知道了");
        // This dialog is open before the request starts, and the new list closes it.
        run(orders().refreshOrderList());
        QVERIFY(!nav.isOpen(dialog));
        // One opened while the list is on its way is the cashier's next step: it stays.
        orders().reload(true);
        const int meanwhile = BrnDialog::showNotice("提示", "内容", "知道了");
        settle();
        QVERIFY(nav.isOpen(meanwhile));
        nav.close(meanwhile);
        Navigator::Overlay held;
        held.kind = "dialog";
        // The one property that sets this dialog apart: it must survive the kind of refresh that
        // closed the first notice.
        held.holdsBack = true;
        const int kept = nav.showOverlay(held);
        run(orders().refreshOrderList(true));
        QVERIFY(nav.isOpen(kept));
        nav.close(kept);
        // Another layout page shown: its dialog stays.
        layoutLogic().selectMenu(0);
        const int other = BrnDialog::showNotice("提示", "内容", "知道了");
        run(orders().refreshOrderList(true));
        QVERIFY(nav.isOpen(other));
        nav.close(other);
    }

    void lifecycle() {
        // In front again on the order page: one reload and its log line.
        QTest::ignoreMessage(QtDebugMsg, "order 页面被恢复");
        RouteHistoryObserver::didChangeAppLifecycleState(AppLifecycleState::resumed);
        settle();
        QCOMPARE(listRequests().size(), 1);
        // A dialog closed over the order page brings the page back.
        const int dialog = BrnDialog::showNotice("提示", "内容", "知道了");
        settle();  // history changes arrive on the next turn of the loop
        nav.close(dialog);
        settle();
        // The log has not been cleared in between, so 2 means one more request after the resume.
        QCOMPARE(listRequests().size(), 2);
        // On the quick cashier nothing of the history reloads.
        layoutLogic().selectMenu(0);
        // Cleared after leaving the page, so that the final check covers just the closed dialog
        // and the second resume.
        server().clearRequests();
        const int onCashier = BrnDialog::showNotice("提示", "内容", "知道了");
        settle();
        nav.close(onCashier);
        RouteHistoryObserver::didChangeAppLifecycleState(AppLifecycleState::resumed);
        settle();
        QVERIFY(listRequests().isEmpty());
    }

    void switchingToThePage_data() {
        QTest::addColumn<bool>("small");
        QTest::addColumn<int>("sent");
        QTest::newRow("wide: page 1 again") << false << 1;
        QTest::newRow("small: as it was") << true << 0;
    }

    void switchingToThePage() {
        QFETCH(bool, small);
        QFETCH(int, sent);
        // Leaves the order page first, so that selecting menu 1 below is a real switch. The log is
        // cleared afterwards to count only what that switch sends.
        layoutLogic().selectMenu(0);
        setPaging(3, 5, true);
        server().clearRequests();
        // Has to precede the switch, which decides by the screen size: at 1500 by 1000 it reloads
        // page 1, at 400 by 700 it sends nothing and page 3 stays.
        ScreenUtil::instance().setSize(small ? 400 : 1500, small ? 700 : 1000);
        layoutLogic().selectMenu(1);
        settle();
        // Put back before the checks, because a failing QCOMPARE returns at once and would leave
        // the small screen to later tests.
        ScreenUtil::instance().setSize(1500, 1000);
        QCOMPARE(listRequests().size(), sent);
        QCOMPARE(orderState().pageNum(), small ? 3 : 1);
        if (sent) {
            QVERIFY(listRequests().first().contains("&pageNum=1&"));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(OrdersTest)
#include "tst_orders.moc"
