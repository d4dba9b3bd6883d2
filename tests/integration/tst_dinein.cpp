/*
 * Drives the table floor and a table's order view through their logic objects, and checks the
 * result in the navigator, the session states, the requests the service received and, where a
 * print queue is ready, the printed bytes. One signed-in program and one service serve the whole
 * run. The init() slot puts route, faults and filters back, but not the service's tables and
 * orders. The tests therefore build on one another: table A2 must keep its order until the last
 * test frees it, and B3 is refused an opening before another test resets it. Steps started through
 * a dialog finish later, so their results are polled for.
 */
#include "CashierFixture.h"
#include "Catalogue.h"
#include "PrinterFixture.h"
#include "components/kit/BrnDialog.h"
#include "core/base/NavigationHistoryObserver.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/base/RouteHistoryObserver.h"
#include "core/support/Clock.h"
#include "flows/Cart.h"
#include "http/StoreApi.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/dinein_order/DineinOrderController.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "utils/ToastUtil.h"

#include <QCoroTask>
#include <QStringEncoder>

namespace {

// One product serves both sides: initTestCase() puts it in the service's catalogue and
// openingATable() puts it in the cart, so the order sent names a dish the store has.
const Product kChicken = testing::dish(601, "宫保鸡丁", 12, 10, {.category = "c1"});

// Tickets are searched as raw bytes, so a Chinese text must first be turned from the UTF-8 of this
// source into the GBK the printer receives.
QByteArray gbk(const char* text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(QString::fromUtf8(text));
}

// Keeps the order in which the body lists its keys. The caller compares the whole vector, so a
// missing, extra or moved key fails.
std::vector<std::string> keysOf(const Json& body) {
    std::vector<std::string> keys;
    for (const auto& item : body.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// An order line with just a placement and a name. The placement comes as Json because the grouping
// and batch tests also need null, text, real and other values in ext1.
OrderDetail placed(Json ext1) {
    OrderDetail line;
    line.ext1 = std::move(ext1);
    line.goodsName = "面";
    return line;
}

}  // namespace

// The table floor and a table's order view against the stand-in service's demo floor.
class DineinTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    // Declared before the fixture that is given it: members are destroyed in reverse order, so the
    // directory outlives the fixture.
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Stays null when no print queue is ready. Tests must check it before they look at printed
    // bytes.
    std::unique_ptr<testing::TestPrinter> m_printer;
    // Borrowed from m_cashier, which owns the service; null until initTestCase() has run.
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();

    // These accessors ask the registry at each call, so no reference is kept beyond the clear() in
    // cleanupTestCase().
    DineinLogic& floor() { return Registry::instance().get<DineinLogic>(); }
    DineinState& floorState() { return Registry::instance().get<DineinState>(); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    SnakeState& cartState() { return Registry::instance().get<SnakeState>(); }
    ServiceServer& server() { return *m_service->server; }
    // Blocks the test until the task is done while the event loop keeps running, so network
    // answers and timers still arrive.
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
    QString toast() const { return nav.toast().value("text").toString(); }
    // Needs at least one recorded request, as last() on an empty list is not allowed. After init()
    // has emptied the record, the test must have caused a request first.
    Json lastBody() const { return Json::parse(m_service->server->requestBodies().last().toStdString()); }
    QString lastRequest() const { return m_service->server->requests().last(); }

    // Reads the list the program holds and asks the service nothing. The result is a copy, so it
    // keeps the old values when the list is later reloaded or changed. An unknown name ends the
    // whole run, since no later check would make sense.
    TableStatus table(const std::string& name) {
        for (const TableStatus& t : layout().tableList().items()) {
            if (t.tableName == name) {
                return t;
            }
        }
        qFatal("no table %s", name.c_str());
    }
    // The service's view of one table.
    TableStatus served(const std::string& name) {
        // Reload first: table() alone would show what the program believes, not what the service
        // has stored.
        run(floor().refreshTable());
        return table(name);
    }
    // The table order view on a table in use, as the floor opens it.
    DineinOrderController& openOrderView(const std::string& name) {
        run(floor().showOrder(table(name)));
        // QCOMPARE leaves the enclosing function with a plain return, which a function returning a
        // reference cannot have. The lambda gives it a void function to leave; after a mismatch
        // the failure is recorded and the helper goes on.
        [&] { QCOMPARE(nav.currentRoute(), QString("/dineinOrder")); }();
        auto& view = Registry::instance().get<DineinOrderController>();
        view.onReady();
        return view;
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixDineinTest");
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        // The dish is stored before the sign-in, so it is already in the catalogue when the
        // store's data is loaded.
        QVERIFY(server().store().putProduct("S1002", testing::catalogueJson(kChicken)));
        m_cashier->signInAndLoad("table");
        if (m_cups.ready()) {
            m_printer = std::make_unique<testing::TestPrinter>(m_cups);
        }
    }

    // Runs before each test and each data row. Filters are set back before the reload, so that the
    // displayed list starts out whole. The record of requests is emptied last, because the reload
    // itself sends some and tests look at the first, last or total requests of their own.
    void init() {
        nav.replaceAll("/layout");
        m_service->clearFaults();
        floor().changeTableArea(TableArea{-1, "全部"});
        floor().changeTableStatus("ALL");
        run(floor().refreshTable());
        server().clearRequests();
    }

    void cleanupTestCase() {
        // The printer goes before the private print service it was created on.
        m_printer.reset();
        // A failed comparison in elapsedTime() returns before that test releases the clock, so it
        // is released here as well.
        Clock::setFixed(std::nullopt);
        Registry::instance().clear();
    }

    // ---- the floor ----

    void theFloorFollowsItsFilters() {
        // Names in list order, so that comparing two results checks the order as well as the
        // contents.
        const auto names = [](const TableList& list) {
            QStringList shown;
            for (const TableStatus& t : list.items()) {
                shown.append(QString::fromStdString(t.tableName));
            }
            return shown;
        };
        // Every table, in the service's order (by number).
        const QStringList all = names(layout().tableList());
        QCOMPARE(names(layout().displayTableList()), all);
        QCOMPARE(all.size(), 12);
        QVERIFY(std::is_sorted(
            layout().tableList().items().begin(), layout().tableList().items().end(),
            [](const TableStatus& a, const TableStatus& b) { return a.tableInd < b.tableInd; }));
        QCOMPARE(floor().tilesModel()->rowCount(), int(all.size()));

        const TableArea hall = layout().areaList().items()[1];  // after the pseudo-area "全部区域"
        floor().changeTableArea(hall);
        // The status is chosen by its row here, and the filter it leads to is checked as a code:
        // row 1 gives "EMPTY".
        floor().changeTableStatusAt(1);  // "空闲"
        QCOMPARE(floorState().statusFilter(), QString("EMPTY"));
        const QStringList freeInHall = names(layout().displayTableList());
        // The loop below would pass on an empty list without checking a table, so there must be at
        // least one.
        QVERIFY(!freeInHall.isEmpty());
        for (const TableStatus& t : layout().displayTableList().items()) {
            QCOMPARE(t.areaInd, hall.ind);
            QCOMPARE(t.tableStatus.value_or(""), std::string("EMPTY"));
        }
        // A reload replaces the tables but must keep both filters: the same names are shown and
        // both selected rows are still 1.
        run(floor().refreshTable());  // as when the floor shows again
        QCOMPARE(names(layout().displayTableList()), freeInHall);
        QCOMPARE(floor().areaRow(), 1);
        QCOMPARE(floor().statusRow(), 1);
    }

    // The floor lives in the layout's route: whatever closes over it, it reloads; it stops when moved.
    void theFloorReloadsWhenShownAgain() {
        // As the start-up wires them.
        nav.attachObserver(&NavigationHistoryObserver::instance());
        RouteHistoryObserver::init();
        nav.replaceAll("/layout");
        // Unbound again however this case ends: the others drive the floor without a route.
        const auto unbind = qScopeGuard([this] { floor().rebind(RouteRef{}); });
        // Binding to the page already brings a first load. It is waited for and then cleared from
        // the record, so the next request seen can come from closing the dialog.
        floor().rebind(nav.topPage());
        QTRY_VERIFY(server().requests().contains("GET /prod-api/table/list/status"));
        server().clearRequests();
        const int dialog = BrnDialog::showNotice("提示", "内容", "知道了");
        QTest::qWait(50);  // history changes arrive on the next turn of the loop
        // That nothing was sent cannot be polled for; the wait above gives a wrong reload the time
        // to show up.
        QVERIFY(server().requests().isEmpty());
        nav.close(dialog);
        QTRY_VERIFY(server().requests().contains("GET /prod-api/table/list/status"));
        // The floor stays bound to the page that is now gone and is not bound to the new one, so a
        // dialog opened and closed over the new layout must cause no request.
        nav.replaceAll("/layout");  // another layout: the old route is gone
        server().clearRequests();
        const int another = BrnDialog::showNotice("提示", "内容", "知道了");
        QTest::qWait(50);
        nav.close(another);
        QTest::qWait(100);
        QVERIFY(server().requests().isEmpty());
    }

    // Whole units are rounded down: 3599 s is 59 minutes, 3600 s is 1 hour, and 119 minutes are
    // still 1 hour. A time ahead of the clock gives negative minutes. A missing stamp, or one with
    // too few digits, gives an empty text.
    void elapsedTime_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59:59") << qint64(3599) << true << 14 << "59分钟";
        QTest::newRow("60 min") << qint64(3600) << true << 14 << "1小时";
        QTest::newRow("119 min") << qint64(119 * 60) << true << 14 << "1小时";
        QTest::newRow("150 min") << qint64(150 * 60) << true << 14 << "2小时";
        QTest::newRow("5 ahead") << qint64(-5 * 60) << true << 14 << "-5分钟";
        QTest::newRow("absent") << qint64(0) << false << 14 << "";
        QTest::newRow("13 digits") << qint64(60) << true << 13 << "";
    }

    void elapsedTime() {
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, present);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 30, 0));
        Clock::setFixed(now);
        // The stamp is a number read as yyyyMMddHHmmss. With the clock at 12:30:00, 3599 s ago
        // gives 20261214113001. The 13-digit row cuts 20261214122900 to 2026121412290, which is no
        // longer a full time.
        const QString stamp = now.addSecs(-secondsAgo).toString("yyyyMMddHHmmss").left(digits);
        const std::optional<int64_t> created =
            present ? std::optional<int64_t>(stamp.toLongLong()) : std::nullopt;
        QCOMPARE(DineinLogic::calDiffTime(created), expected);
        Clock::setFixed(std::nullopt);
    }

    void gridAndTiles() {
        // The step from 4 to 5 columns lies exactly at 800: 799 still has 4.
        QCOMPARE(DineinLogic::gridShape(799, false).columns, 4);
        QCOMPARE(DineinLogic::gridShape(800, false).columns, 5);
        QCOMPARE(DineinLogic::gridShape(980, false).ratio, 1.0);
        QCOMPARE(DineinLogic::gridShape(1200, true).columns, 3);
        // A list of its own with the floor's roles: the altered tables below can be shown without
        // touching the floor's shared list.
        RecordList<TableStatus> tiles(DineinLogic::tileRoles());
        TableStatus guests = table("A1");
        guests.userNum = 4;
        TableStatus odd = table("C4");
        // No guest number at all, unlike zero guests: the tile's guest text must then be empty.
        odd.userNum.reset();
        odd.tableStatus = "LOCKED";
        tiles.assign({guests, odd});
        // Finds the role's number by its name, as a view would. A name the model does not have
        // gives role 0, so a misspelt one reads another role's data instead of failing.
        const auto role = [&tiles](int row, const QByteArray& name) {
            return tiles.data(tiles.index(row), tiles.roleNames().key(name));
        };
        QCOMPARE(role(0, "guestsText").toString(), QString("4人"));
        QCOMPARE(role(1, "guestsText").toString(), QString());
        // An unknown status: grey, its code shown, not tappable.
        QCOMPARE(role(1, "statusText").toString(), QString("LOCKED"));
        QCOMPARE(role(1, "tappable").toBool(), false);
        QCOMPARE(role(1, "background").value<QColor>(), QColor(0xBD, 0xBD, 0xBD));
    }

    void openingATable() {
        // Values left over from adding dishes to another order. Opening a table must replace both,
        // which the checks of FirstAdd and batch 0 show further down.
        cartState().setAddBatchNo(2);
        cartState().setPageMode(CartState::PageMode::AddGoods);
        floorState().setPersonNum(3);
        const TableStatus c1 = table("C1");
        const int dialog = floor().showChoosePersonDialog(c1);
        QCOMPARE(nav.propsOf(dialog).value("title").toString(), QString("餐桌名： C1"));
        nav.act(dialog, "open");
        QTRY_COMPARE(nav.currentRoute(), QString("/snake"));
        QVERIFY(!nav.isOpen(dialog));
        const QStringList requests = server().requests();
        // Other requests may follow once the page changes, so the body is found by the position of
        // its request, not taken from the end. Both lists are indexed alike.
        const qsizetype created = requests.indexOf("POST /prod-api/order/v2");
        QVERIFY(created >= 0);
        const Json body = Json::parse(server().requestBodies()[created].toStdString());
        // The guest number 3 and the table's number travel as text, not as JSON numbers.
        QVERIFY(body["ext2"] == Json("3"));
        QVERIFY(body["orderWindDesc"] == Json(std::to_string(c1.tableInd)));
        QVERIFY(body["orderDetailList"] == Json::array());
        // Compared as written text: as numbers, 0 and 0.0 would be equal, and the difference would
        // go unnoticed.
        QCOMPARE(body["orderAmt"].dump(), std::string("0.0"));
        QVERIFY(body["payType"] == Json("TX4558"));
        QVERIFY(body["ext5"] == Json("cashier"));
        // The key has to be sent with a null. As body is const, reading it here cannot add the key
        // by itself.
        QVERIFY(body["memberCd"] == Json(nullptr));
        QCOMPARE(cartState().pageMode(), CartState::PageMode::FirstAdd);
        QCOMPARE(cartState().addBatchNo(), 0);
        QVERIFY(!cartState().merOrderNo().isEmpty());
        // The cart, the current table and the current order must all hold the one new number; a
        // mix would send dishes to the wrong order.
        QCOMPARE(layout().currentTable().merOrderNo.value_or(""), cartState().merOrderNo().toStdString());
        QCOMPARE(layout().currentOrder().merOrderNo.value_or(""), cartState().merOrderNo().toStdString());

        // The first dishes: placement 0, and the table is in use.
        Registry::instance().get<SnakeLogic>().addProduct(kChicken);
        // The cart already has an order number from the opening, so the same call updates that
        // order with PUT instead of creating a second one.
        run(Registry::instance().get<SnakeLogic>().createOrUpdateMerOrder());
        QCOMPARE(lastRequest(), QString("PUT /prod-api/order/v2"));
        QVERIFY(lastBody()["orderDetailList"][0]["ext1"] == Json(0));
        QCOMPARE(served("C1").tableStatus.value_or(""), std::string("USING"));
    }

    // A2 already has an order, so it cannot be opened again. Route stack, order number and the
    // table's record are noted beforehand and must come out equal.
    void aRefusedOpeningChangesNothing() {
        const TableStatus a2 = table("A2");
        const QString number = cartState().merOrderNo();
        const QStringList stack = nav.stackNames();
        run(floor().openTable(a2, 0));
        QCOMPARE(toast(), QString("餐桌不可开台"));
        QCOMPARE(nav.stackNames(), stack);
        QCOMPARE(cartState().merOrderNo(), number);
        QCOMPARE(table("A2"), a2);
    }

    // An opening the service answers without an order number, or whose order cannot be read: the previous
    // table stays current with its cart, and the cashier hears why.
    void anOpeningThatCannotBeServedChangesNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("said");
        // The answer is a success both as HTTP status and by its code 0; just the order number is
        // lacking. The opening must notice that before it switches anything over.
        QTest::newRow("no order number") << "/prod-api/order/v2"
                                         << R"({"code":0,"message":"操作成功","data":{"orderAmt":0}})"
                                         << "订单加载失败：开台未返回订单号";
    }
    void anOpeningThatCannotBeServedChangesNothing() {
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, said);
        const TableStatus b3 = table("B3");
        const TableStatus before = layout().currentTable();
        const QString number = cartState().merOrderNo();
        const int lines = cartState().cartList().count();
        const QStringList stack = nav.stackNames();
        m_service->fault(path, "body", 200, body);
        run(floor().openTable(b3, 0));
        QCOMPARE(toast(), said);
        QCOMPARE(nav.stackNames(), stack);
        QCOMPARE(layout().currentTable(), before);
        QCOMPARE(cartState().merOrderNo(), number);
        QCOMPARE(cartState().cartList().count(), lines);
        // The failure path must release the floor too, or it would ignore later taps.
        QVERIFY(!floor().busy());
    }

    void closingAWaitingTable() {
        const TableStatus c2 = table("C2");
        QCOMPARE(c2.tableStatus.value_or(""), std::string("WAIT_ORDER"));
        const int dialog = floor().showWaitingTableDialog(c2);
        // An unrelated overlay on top of the dialog. If the success closed whatever is topmost,
        // this one would go and the dialog would stay.
        const int other = ToastUtil::showLoading("其他");
        nav.act(dialog, "off");
        QTRY_COMPARE(toast(), QString("关单成功"));
        QCOMPARE(lastRequest(), QString("PUT /prod-api/table/off"));
        QCOMPARE(keysOf(lastBody()),
                 (std::vector<std::string>{"tableInd", "tableName", "areaInd", "tableStatus",
                                           "orderCreateTime", "merOrderNo", "userNum", "payStatus"}));
        QVERIFY(lastBody()["tableStatus"] == Json("WAIT_ORDER"));
        QVERIFY(!nav.isOpen(dialog));
        QVERIFY(nav.isOpen(other));  // only its own dialog
        nav.close(other);
        // First the program's own list, which must show the table free without its order number;
        // served() then reloads and shows that the service agrees.
        QCOMPARE(table("C2").tableStatus.value_or(""), std::string("EMPTY"));
        QVERIFY(!table("C2").merOrderNo);
        QCOMPARE(served("C2").tableStatus.value_or(""), std::string("EMPTY"));
    }

    void statusChanges() {
        // "禁用餐桌" from the open-table dialog: the overlay and the dialog go once the service agrees.
        const TableStatus a4 = table("A4");
        const int dialog = floor().showChoosePersonDialog(a4);
        nav.act(dialog, "deactivate");
        // Checked right after the tap, with no event loop in between: the overlay must be up
        // before the answer can arrive.
        QCOMPARE(nav.overlayKinds().last(), QString("loading"));
        QTRY_VERIFY(!nav.isOpen(dialog));
        QCOMPARE(nav.overlayKinds(), QStringList());
        QVERIFY(lastBody() == Json::parse(R"({"tableInd":)" + std::to_string(a4.tableInd) +
                                          R"(,"tableStatus":"DEACTIVATE"})"));
        QCOMPARE(table("A4").tableStatus.value_or(""), std::string("DEACTIVATE"));

        // The reset dialog: no overlay while the request is out; a late answer closes its own dialog only.
        const TableStatus b3 = table("B3");
        // The 400 ms delay keeps the request out long enough to check the busy floor and to open
        // another overlay before the answer comes.
        m_service->fault("/prod-api/table/updateTableStatus", "delay", 200, {}, 400);
        const int reset = floor().showResetDialog(b3);
        nav.act(reset, "action", 1);
        QVERIFY(floor().busy());
        QCOMPARE(nav.overlayKinds(), QStringList{"dialog"});
        // A tap while busy must open nothing, so the reset dialog is still the one overlay.
        floor().tapTable(0);  // the floor waits
        QCOMPARE(nav.overlayKinds(), QStringList{"dialog"});
        const int other = ToastUtil::showLoading("其他");
        QTRY_VERIFY(!nav.isOpen(reset));
        QVERIFY(nav.isOpen(other));
        nav.close(other);
        QCOMPARE(served("B3").tableStatus.value_or(""), std::string("EMPTY"));
    }

    void anOrderThatDoesNotLoadIsNotShown() {
        const TableStatus a2 = table("A2");
        m_service->fault("/prod-api/order/" + QString::fromStdString(*a2.merOrderNo), "status", 500);
        const auto& shown = layout().displayTableList().items();
        // tapTable() takes a row of the displayed list, which filters can make shorter than the
        // full one, so the row is searched for there.
        const auto at = std::find_if(shown.begin(), shown.end(),
                                     [](const TableStatus& t) { return t.tableName == "A2"; });
        const TableStatus before = layout().currentTable();
        floor().tapTable(int(at - shown.begin()));
        QTRY_COMPARE(toast(), QString("订单加载失败：未知错误"));
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
        QVERIFY(!floor().busy());
        // The current table may change only once its order has loaded; otherwise the old order
        // would be shown under the new table.
        QCOMPARE(layout().currentTable(), before);  // nothing half switched
    }

    void addingToAWaitingTable() {
        // Opening B4 without adding a dish leaves it waiting for its first order, which is the
        // state this test needs.
        run(floor().openTable(table("B4"), 0));
        nav.replaceAll("/layout");
        const TableStatus b4 = served("B4");
        QCOMPARE(b4.tableStatus.value_or(""), std::string("WAIT_ORDER"));
        // Mode and batch are set to values that would be wrong here, so the checks below prove
        // that adding to the table sets them.
        cartState().setPageMode(CartState::PageMode::Snake);
        cartState().setAddBatchNo(5);
        const int dialog = floor().showWaitingTableDialog(b4);
        nav.act(dialog, "add");
        QTRY_COMPARE(nav.currentRoute(), QString("/snake"));
        QVERIFY(!nav.isOpen(dialog));
        QCOMPARE(cartState().pageMode(), CartState::PageMode::FirstAdd);
        QCOMPARE(cartState().addBatchNo(), 0);
        QCOMPARE(cartState().merOrderNo().toStdString(), *b4.merOrderNo);
    }

    // ---- the order view ----

    void grouping_data() {
        QTest::addColumn<QList<int>>("placements");  // -1: none
        QTest::addColumn<QStringList>("rows");       // "#" + heading, or the line's placement
        QTest::newRow("0,0,1") << QList<int>{0, 0, 1} << QStringList{"#首次落单", "0", "0", "#加菜-1", "1"};
        QTest::newRow("1,0") << QList<int>{1, 0} << QStringList{"#首次落单", "0", "#加菜-1", "1"};
        QTest::newRow("2 only") << QList<int>{2} << QStringList{"#加菜-2", "2"};
        QTest::newRow("none") << QList<int>{-1, -1} << QStringList{"#首次落单", "-1", "-1"};
        // Placements are sorted with missing ones last, and a heading is set wherever the
        // placement changes. So 1, none, 0 becomes 0, 1, none, and the missing one gets the
        // first-order heading a second time.
        QTest::newRow("1,none,0") << QList<int>{1, -1, 0}
                                  << QStringList{"#首次落单", "0", "#加菜-1", "1", "#首次落单", "-1"};
        QTest::newRow("no lines") << QList<int>{} << QStringList{};
    }

    void grouping() {
        QFETCH(QList<int>, placements);
        QFETCH(QStringList, rows);
        std::vector<OrderDetail> lines;
        for (const int p : placements) {
            // A negative number in the row stands for a line whose ext1 is null.
            lines.push_back(placed(p < 0 ? Json() : Json(p)));
        }
        const QList<OrderLineRow> built = DineinOrderController::buildOrderListGrouping(lines);
        QStringList shown;
        for (const OrderLineRow& row : built) {
            if (row.heading) {
                shown.append("#" + row.text);
            } else {
                // A row keeps the index of its line in the unsorted input, so the line is found
                // there even though the rows are in another order.
                const auto p = DineinOrderController::placementOf(lines[size_t(row.line)].ext1);
                shown.append(QString::number(p.value_or(-1)));
            }
        }
        QCOMPARE(shown, rows);
    }

    // The next batch is the highest placement plus one: 0 and 1 give 2. Text "2" and real 2.0
    // count as 2 and give 3. Lines without a readable placement count as 0 and give 1, while an
    // order without lines gives 0.
    void nextBatch_data() {
        QTest::addColumn<QString>("placements");  // a JSON array of ext1 values
        QTest::addColumn<int>("batch");
        QTest::newRow("no lines") << "[]" << 0;
        QTest::newRow("0 and 1") << "[0,1]" << 2;
        QTest::newRow("none") << "[null]" << 1;
        QTest::newRow("text 2") << R"(["2"])" << 3;
        QTest::newRow("real 2.0") << "[2.0]" << 3;
        QTest::newRow("other types") << R"([true,{"a":1},"x"])" << 1;
    }

    void nextBatch() {
        QFETCH(QString, placements);
        QFETCH(int, batch);
        std::vector<OrderDetail> lines;
        for (const Json& p : Json::parse(placements.toStdString())) {
            lines.push_back(placed(p));
        }
        QCOMPARE(DineinOrderController::nextBatchNo(lines), batch);
    }

    // The count is held between 1 and what the line has: 3 of 2.0 becomes 2, and 0 becomes 1. With
    // 2.5 on the line, 2 passes unchanged.
    void theReturnCountStaysWithinTheLine() {
        QCOMPARE(DineinOrderController::clampMinusCount(3, 2.0), 2);
        QCOMPARE(DineinOrderController::clampMinusCount(0, 2.0), 1);
        QCOMPARE(DineinOrderController::clampMinusCount(3, 1.0), 1);
        QCOMPARE(DineinOrderController::clampMinusCount(2, 2.5), 2);
    }

    void aPaidOrderRefusesChanges() {
        DineinOrderController& view = openOrderView("B2");
        QVERIFY(view.paid());
        QCOMPARE(view.panel().payTag, QString("已线下收款"));
        view.addGoods();
        QCOMPARE(toast(), QString("该订单已支付"));
        view.checkout();
        QCOMPARE(toast(), QString("已结账"));
        // Zero means that no dialog was opened.
        QCOMPARE(view.showMinusDialog(0), 0);
        QCOMPARE(toast(), QString("订单已支付，不可退菜"));
        QCOMPARE(nav.stackNames(), (QStringList{"/layout", "/dineinOrder"}));
        // The same paid order with another payment type: the tag changes with the type, and the
        // panel follows the current order without reopening the view.
        OrderInf scanned = layout().currentOrder();
        scanned.payType = "TX4558";
        layout().setCurrentOrder(scanned);
        QCOMPARE(view.panel().payTag, QString("支付成功"));
    }

    void returningADish() {
        DineinOrderController& view = openOrderView("A2");
        QCOMPARE(view.panel().guests, QString("4"));
        QCOMPARE(view.rows().first().text, QString("首次落单"));
        const auto& lines = *layout().currentOrder().orderDetailList;
        // A line of two portions is needed, so that one can go back and the line still exists
        // afterwards.
        const auto twice =
            std::find_if(lines.begin(), lines.end(), [](const OrderDetail& l) { return l.goodsSum == 2; });
        QVERIFY(twice != lines.end());
        const int index = int(twice - lines.begin());
        // A copy, because the return reloads the order, and the iterator and the list it points
        // into do not survive that.
        const OrderDetail line = *twice;
        view.setMinusCount(3);  // left over from an earlier dialog
        const int dialog = view.showMinusDialog(index);
        // Opening the dialog brings the old count of 3 down to the 2 the line has; one step down
        // then gives 1.
        QCOMPARE(view.minusCount(), 2);
        nav.act(dialog, "stepper", 0);
        QCOMPARE(view.minusCount(), 1);
        nav.act(dialog, "action", 1);
        nav.act(dialog, "action", 1);  // one return per dialog
        // This message comes after the order was reloaded, so the portions compared at the end are
        // those of the service.
        QTRY_COMPARE(toast(), QString("刷新成功"));
        QVERIFY(!nav.isOpen(dialog));
        const QStringList requests = server().requests();
        const QString minus = "POST /prod-api/order/" + QString::fromStdString(line.merOrderNo) + "/minus";
        QCOMPARE(requests.count(minus), 1);
        const Json body = Json::parse(server().requestBodies()[requests.indexOf(minus)].toStdString());
        // The whole line is sent as it stood before the return, with just the returned count
        // filled in.
        OrderDetail expected = line;
        expected.minusGoodsSum = 1;
        QVERIFY(body == expected.toJson());
        QCOMPARE(body["minusGoodsSum"].dump(), std::string("1.0"));
        if (m_printer) {
            // The job arrives in pieces: wait for its end (the order number, then the feed).
            const QByteArray end = QByteArray::fromStdString(line.merOrderNo) + "\n\x1b\x64\x03";
            QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().contains(end), 20000);
            const QByteArray received = m_printer->received();
            QVERIFY(received.contains(gbk("退菜单")));
            // The dish-return job: the table's line (its Chinese and its name may go out as separate runs).
            const QByteArray ticket = received.mid(received.lastIndexOf(gbk("退菜单")));
            // The table's name is searched for from this position on, so an "A2" earlier in the
            // ticket does not count.
            const qsizetype tableLine = ticket.indexOf(gbk("餐桌"));
            QVERIFY2(tableLine >= 0 && ticket.indexOf("A2", tableLine) > tableLine,
                     ticket.toHex().constData());
            QVERIFY(ticket.contains("1.0"));
            QVERIFY(!ticket.contains(QByteArray("\x1d\x56\x30")));
            // Emptied for the tests that follow, which would otherwise find this ticket's title in
            // the bytes.
            m_printer->received().clear();
        }
        const auto& after = *layout().currentOrder().orderDetailList;
        // Found by its ind, not by its position, which a reload need not keep.
        const auto same = std::find_if(after.begin(), after.end(),
                                       [&line](const OrderDetail& l) { return l.ind == line.ind; });
        QVERIFY(same != after.end());
        QCOMPARE(same->goodsSum, 1.0);
    }

    // The service took the dish back while the cashier tapped beside the dialog and left the view: its
    // ticket still prints.
    void aReturnTheServiceTookAlwaysPrints() {
        DineinOrderController& view = openOrderView("A2");
        const OrderDetail line = layout().currentOrder().orderDetailList->front();
        const double before = line.goodsSum;
        const QString minus = "/prod-api/order/" + QString::fromStdString(line.merOrderNo) + "/minus";
        // For 600 ms the answer is out: time to close first the dialog and then the page, so that
        // it arrives with neither left.
        m_service->fault(minus, "delay", 200, {}, 600);
        if (m_printer) {
            m_printer->received().clear();
        }
        const int dialog = view.showMinusDialog(0);
        nav.act(dialog, "action", 1);  // 确定
        nav.tapBarrier(dialog);        // a tap beside it
        QVERIFY(!nav.isOpen(dialog));
        nav.close(nav.pageNamed("/dineinOrder").id);  // "返回"
        // The controller must really be gone before the message is awaited; otherwise the view
        // could still have handled the answer.
        QTRY_VERIFY(!Registry::instance().find<DineinOrderController>());
        QTRY_COMPARE_WITH_TIMEOUT(toast(), QString("退菜成功"), 5000);
        if (m_printer) {
            QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().contains(gbk("退菜单")), 20000);
            m_printer->received().clear();
        }
        // Read straight from the service's store, as the view that could have reloaded the order
        // is closed.
        const QJsonArray stored = server()
                                      .store()
                                      .order("S1002", QString::fromStdString(line.merOrderNo))
                                      ->value("orderDetailList")
                                      .toArray();
        for (const QJsonValue& held : stored) {
            if (held["ind"].toInteger() == line.ind) {
                QCOMPARE(held["goodsSum"].toDouble(), before - 1);
            }
        }
    }

    // "切换为空闲餐桌" voids an order that has dishes and is not paid: the question names what is owed.
    void closingAsksWithWhatIsOwed_data() {
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("question");
        QTest::newRow("dishes, unpaid") << true << false << "该桌还有未支付金额 ￥37.48，确认撤单并清台？";
        QTest::newRow("dishes, paid") << true << true << "确认切换餐桌为空闲？";
        QTest::newRow("no dishes") << false << false << "确认切换餐桌为空闲？";
    }
    void closingAsksWithWhatIsOwed() {
        QFETCH(bool, withLines);
        QFETCH(bool, paid);
        QFETCH(QString, question);
        DineinOrderController& view = openOrderView("A2");
        OrderInf order = layout().currentOrder();
        // The changed order is set in the program alone; the service keeps its own. That is
        // enough, because the question is built before a request is made.
        order.orderAmt = Num::ofReal(37.48);
        order.payStatus = paid ? "0000" : "0003";
        if (!withLines) {
            order.orderDetailList = std::vector<OrderDetail>{};
        }
        layout().setCurrentOrder(order);
        const int asked = view.closeOrder();
        QCOMPARE(nav.propsOf(asked).value("title").toString(), question);
        // Declined on purpose: A2 must keep its order for the next row and the next test.
        nav.act(asked, "action", 0);
        QVERIFY(!nav.isOpen(asked));
    }

    // Must stay the last test that uses A2, since its end closes the order and frees the table.
    void printsReloadsAndFreesTheTable() {
        DineinOrderController& view = openOrderView("A2");
        const std::string number = *layout().currentOrder().merOrderNo;
        run(view.reprintCloudOrder());
        QCOMPARE(toast(), QString("补打成功"));
        QCOMPARE(lastRequest(), QString("POST /prod-api/order/reprint/") + QString::fromStdString(number));
        if (m_printer) {
            view.printOrder1();
            QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().contains(gbk("结算单")), 20000);
        }

        // Dishes added to another order do not touch this view; its own are reloaded.
        Cart& cart = Registry::instance().get<Cart>();
        // A number that is not this view's order. The events are processed before the check, so
        // that a wrongly started reload has a chance to run.
        Q_EMIT cart.goodsAdded("20990101000000001");
        QCoreApplication::processEvents();
        QVERIFY(toast() != QString("刷新成功"));
        Q_EMIT cart.goodsAdded(QString::fromStdString(number));
        QTRY_COMPARE(toast(), QString("刷新成功"));

        // A refused close: the message, the view stays.
        m_service->fault("/prod-api/table/off", "body", 200,
                         R"({"code":500,"message":"餐桌忙","data":null})");
        // The refusal arrives with HTTP status 200 and a code of 500 inside the answer. The
        // question closes, but the view must stay open, so the cashier can try again.
        int question = view.closeOrder();
        nav.act(question, "action", 1);
        QTRY_COMPARE(toast(), QString("餐桌忙"));
        QVERIFY(!nav.isOpen(question));
        QCOMPARE(nav.overlayKinds(), QStringList());
        QCOMPARE(nav.currentRoute(), QString("/dineinOrder"));

        m_service->clearFaults();
        question = view.closeOrder();
        nav.act(question, "action", 1);
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QCOMPARE(toast(), QString("关闭成功"));
        // Here the table's number is sent as text, while the status change sends it as a JSON
        // number; the two bodies are not interchangeable.
        QVERIFY(lastBody() == Json::parse(R"({"tableInd":")" + std::to_string(table("A2").tableInd) +
                                          R"(","merOrderNo":")" + number + R"("})"));
        QCOMPARE(served("A2").tableStatus.value_or(""), std::string("EMPTY"));
        // The controller lives no longer than its page, so closing the order must also have
        // removed it from the registry.
        QVERIFY(!Registry::instance().find<DineinOrderController>());
    }
};

// The .moc include after this line is needed because a class with Q_OBJECT is defined in a source
// file, not in a header.
PLATTIX_TEST_MAIN(DineinTest)
#include "tst_dinein.moc"
