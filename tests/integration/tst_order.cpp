#include "CashierFixture.h"
#include "Catalogue.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "flows/Cart.h"
#include "flows/TableSwitch.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QCoroTask>
#include <QSignalSpy>

namespace {

// The dish these tests order: 12 (member 10) and a large one at 15 (member 13).
Product dish(int64_t ind, std::optional<std::string> category) {
    // The large variant's id is ind * 10 + 1, so dish 502 has 5021 beside the ordinary 5020 that
    // the create test looks for. Without a category the line's type has to come from categorys,
    // "c3" and "c4".
    return testing::dish(ind, "宫保鸡丁", 12, 10,
                         {.category = std::move(category), .categorys = {"c3", "c4"}},
                         {testing::variant(ind * 10 + 1, "大份", Num::ofInt(15), Num::ofInt(13))});
}

}  // namespace

// Placing the cart as an order, as the stand-in service receives it.
class OrderTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the directory is removed. m_service only
    // borrows from it and is valid as long as it lives.
    std::unique_ptr<testing::CashierFixture> m_cashier;
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();

    SnakeState& state() { return Registry::instance().get<SnakeState>(); }
    SnakeLogic& logic() { return Registry::instance().get<SnakeLogic>(); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }

    // Runs the event loop until the task has finished, so the line after a run() already sees the
    // service's answer applied.
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

    // The last body the service received, keys in the order they were sent.
    Json lastBody() const { return Json::parse(m_service->server->requestBodies().last().toStdString()); }

    void signIn(const QString& user) { m_cashier->signIn(user); }

    // A cart of two lines of one product (direct) and one through the dialog.
    void fillCart() {
        // tapProduct takes a position in the product list, so the list has to hold the dish first.
        // The dialog is confirmed as it opens, which gives the ordinary portion at 12; with the
        // two direct lines the cart is worth 3 × 12 = 36.
        state().productList().assign({dish(501, std::nullopt)});
        logic().tapProduct(0);  // two variants: the dialog
        logic().confirmProductDialog();
        logic().addProduct(dish(502, "c9"));
        logic().addProduct(dish(502, "c9"));
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixOrderTest");
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        // The service checks every line against its catalogue: these tests' dishes are on sale in both
        // stores.
        ServiceStore& catalogue = m_service->server->store();
        for (const QString store : {"S1001", "S1002"}) {
            for (const int64_t ind : {501, 502, 503}) {
                QVERIFY(catalogue.putProduct(store, testing::catalogueJson(dish(ind, std::nullopt))));
            }
        }
    }

    // The empty order number matters most here: with a number left over, createOrUpdateMerOrder
    // would update that order instead of creating one. Clearing the requests keeps last() from
    // finding a request of an earlier test.
    void init() {
        nav.replaceAll("/layout");
        state().cartList().assign({});
        state().setMerOrderNo("");
        layout().setCurrentTable(TableStatus::empty());
        m_service->server->clearRequests();
    }

    // The registry outlives this object, so what it holds is dropped while the fixture and its
    // service still exist.
    void cleanupTestCase() { Registry::instance().clear(); }

    void aCreateWithoutTableSendsEveryLine() {
        signIn("snake");
        fillCart();
        nav.push("/snake");
        const int creating = ToastUtil::showLoading("创建订单中");
        run(logic().createOrUpdateMerOrder());
        QVERIFY(nav.isOpen(creating));  // its opener closes it, not the order
        nav.close(creating);
        QCOMPARE(m_service->server->requests().last(), QString("POST /prod-api/order/v2"));
        const Json body = lastBody();
        std::vector<std::string> keys;
        for (const auto& item : body.items()) {
            keys.push_back(item.key());
        }
        // Compares names, count and order at once, so a field added, dropped or moved fails here.
        // It also comes before the lookups below, because reading a missing key from a const Json
        // is not allowed.
        QCOMPARE(keys, (std::vector<std::string>{"orderDetailList",
                                                 "merOrderNo",
                                                 "orderDesc",
                                                 "orderSumAmt",
                                                 "discountAmt",
                                                 "orderAmt",
                                                 "discountInfo",
                                                 "payType",
                                                 "payStatus",
                                                 "memberCd",
                                                 "memberName",
                                                 "memberPhone",
                                                 "memberOpenId",
                                                 "createdTime",
                                                 "memberAppId",
                                                 "erid",
                                                 "ext1",
                                                 "ext2",
                                                 "ext3",
                                                 "ext4",
                                                 "ext5",
                                                 "orderWindDesc",
                                                 "refundSta"}));
        // A new order has no number yet and sends null, not an empty string. With the placeholder
        // table current, orderWindDesc is "-1" and ext2 is "1"; addingDishesToATable gets "101"
        // and "4" from a real table. The types count too: Json("1") does not equal the number 1.
        QVERIFY(body["merOrderNo"].is_null());
        QVERIFY(body["orderWindDesc"] == Json("-1"));
        QVERIFY(body["ext2"] == Json("1"));
        QVERIFY(body["ext5"] == Json("cashier"));
        QVERIFY(body["payType"] == Json("TX4558"));
        QVERIFY(body["orderSumAmt"] == Json(36.0));
        const Json& lines = body["orderDetailList"];
        QCOMPARE(lines.size(), size_t(3));               // two lines of one product stay two
        // Dish 501 has no category, so its categorys "c3" and "c4" are joined; dish 502 brings its
        // own "c9".
        QVERIFY(lines[0]["goodsType"] == Json("c3c4"));  // the dialog's line gets its type on sending
        QVERIFY(lines[1]["goodsType"] == Json("c9"));
        QVERIFY(lines[1]["goodsAttrsVO"] == Json("[]"));
        // goodsSukVO is JSON text inside a string and has to be parsed a second time. 5020 is 502
        // * 10, the ordinary portion.
        QVERIFY(Json::parse(lines[1]["goodsSukVO"].get<std::string>())["goodsSkuId"] == Json(5020));
        // The pushed cashier is left, the new number, the green snack bar.
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
        QVERIFY(!state().merOrderNo().isEmpty());
        QCOMPARE(state().orderAmt(), QString("36"));
        QCOMPARE(nav.snackBar().value("message").toString(), QString("已落单"));
        QCOMPARE(state().cartList().count(), 3);  // the cart stays
        // The service keeps the order with totals of its own.
        const QJsonObject stored = *m_service->server->store().order("S1001", state().merOrderNo());
        QCOMPARE(stored.value("orderAmt").toDouble(), 36.0);
        QCOMPARE(stored.value("orderDetailList").toArray().size(), 3);
    }

    void anUpdateCarriesTheBatchOnEveryLine() {
        signIn("snake");
        fillCart();
        run(logic().createMerOrder());
        nav.back();  // the snack bar "已落单" would take the next step back
        state().setAddBatchNo(3);
        // Quantity 0 takes the third line out of the cart, leaving 2 × 12 = 24 for the update.
        logic().changeQuantity(2, 0);
        nav.push("/snake");
        run(logic().createOrUpdateMerOrder());
        // The number kept from the create turns the same call into a PUT; in
        // aCreateWithoutTableSendsEveryLine it was empty and the call became a POST.
        QCOMPARE(m_service->server->requests().last(), QString("PUT /prod-api/order/v2"));
        const Json body = lastBody();
        QVERIFY(body["merOrderNo"] == Json(state().merOrderNo().toStdString()));
        for (const Json& line : body["orderDetailList"]) {
            QVERIFY(line["ext1"] == Json(3));
        }
        // The amount is compared as text: a create leaves "36", an update "24.0".
        QCOMPARE(state().orderAmt(), QString("24.0"));
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
        QCOMPARE(
            m_service->server->store().order("S1001", state().merOrderNo())->value("orderAmt").toDouble(),
            24.0);
    }

    // Follows one table through opening, adding a dish and changing the number of guests. The
    // table chosen before the cart is sent supplies the order's table name, its index 101 and its
    // 4 guests.
    void addingDishesToATable() {
        signIn("table");
        TableStatus table = TableStatus::empty();
        table.tableInd = 101;
        table.tableName = "A1";
        table.userNum = 4;
        layout().setCurrentTable(table);
        fillCart();
        run(logic().createMerOrder());
        const QJsonObject opened = *m_service->server->store().order("S1002", state().merOrderNo());
        QCOMPARE(opened.value("tableName").toString(), QString("A1"));
        QVERIFY(lastBody()["ext2"] == Json("4"));
        QVERIFY(lastBody()["orderWindDesc"] == Json("101"));

        nav.back();  // the snack bar
        QSignalSpy added(&Registry::instance().get<Cart>(), &Cart::goodsAdded);
        // addGoods sends what the cart holds, so the three lines already ordered have to go first.
        // The service appends the one new line to them, which makes the 4 checked below.
        state().cartList().assign({});
        logic().addProduct(dish(503, "c1"));
        nav.push("/snake");
        run(logic().addGoods());
        QCOMPARE(m_service->server->requests().last(), QString("POST /prod-api/order/addGoods"));
        QCOMPARE(added.count(), 1);  // no table order view registered: nothing else happens
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
        QCOMPARE(m_service->server->store()
                     .order("S1002", state().merOrderNo())
                     ->value("orderDetailList")
                     .toArray()
                     .size(),
                 4);

        Registry::instance().get<DineinState>().setPersonNum(2);
        logic().showChoosePersonNumber();
        logic().choosePersonNumber(6);
        logic().confirmPersonNumber();
        // The dialog and the current table change at once, without waiting for the service; only
        // the request is waited for, since it goes out on its own.
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(layout().currentTable().userNum, std::optional<int64_t>(6));
        QTRY_COMPARE(m_service->server->requests().last(),
                     QString("PUT /prod-api/order/userNum/%1/6").arg(state().merOrderNo()));
    }

    // A table's order that cannot be read leaves the previous table current with its cart, and says why;
    // an answer that comes after another table was chosen changes nothing.
    void switchingTablesWithFailedOrLateAnswers_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("said");
        // The three rows fail at different depths: an HTTP 500 with a message, a successful answer
        // without data, and data whose fields have the wrong types. Each has its own reason after
        // the same opening words.
        QTest::newRow("refused") << "status"
                                 << R"({"code":500,"message":"服务繁忙"})"
                                 << "订单加载失败：服务繁忙";
        QTest::newRow("no order") << "body"
                                  << R"({"code":0,"message":"操作成功","data":null})"
                                  << "订单加载失败：订单不存在";
        QTest::newRow("unreadable order")
            << "body"
            << R"({"code":0,"message":"操作成功","data":{"merOrderNo":7,"orderDetailList":"x"}})"
            << "订单加载失败：订单数据有误";
    }
    void switchingTablesWithFailedOrLateAnswers() {
        QFETCH(QString, fault);
        QFETCH(QString, body);
        QFETCH(QString, said);
        signIn("table");
        // A free table of its own each time: a table in use is not opened again.
        TableStatus a1 = TableStatus::empty();
        // Table 101 is passed over because addingDishesToATable opens it, and earlier rows of this
        // test leave their own tables in use.
        for (const ServiceStore::DiningTable& held : m_service->server->store().tables("S1002")) {
            if (held.status == "EMPTY" && held.merOrderNo.isEmpty() && held.tableInd != 101) {
                a1.tableInd = held.tableInd;
                break;
            }
        }
        a1.tableName = "C1";
        layout().setCurrentTable(a1);
        fillCart();
        run(logic().createMerOrder());
        // The table has to carry the order's number, since that is what makes the switch ask the
        // service for the order.
        a1.merOrderNo = state().merOrderNo().toStdString();
        const QString number = state().merOrderNo();
        nav.closeSnackBar();

        // Failed: the counter's placeholder stays current with its lines.
        layout().setCurrentTable(TableStatus::empty());
        state().setMerOrderNo("");
        // Taken after the placeholder is current again, so that any trace of the failed switch
        // shows as a difference. The cart still holds the three lines from fillCart, as creating
        // an order does not empty it.
        const OrderInf before = layout().currentOrder();
        m_service->fault("/prod-api/order/" + number, fault, fault == "status" ? 500 : 200, body);
        const auto switchTo = [](TableStatus table) -> QCoro::Task<bool> {
            LayoutState& shared = Registry::instance().get<LayoutState>();
            co_return co_await TableSwitch::changeTable(table, Registry::instance().get<Cart>(), shared);
        };
        QVERIFY(!QCoro::waitFor(switchTo(a1)));
        QCOMPARE(layout().currentTable().tableInd, TableStatus::empty().tableInd);
        QVERIFY(layout().currentOrder() == before);
        QCOMPARE(state().merOrderNo(), QString());
        QCOMPARE(state().cartList().count(), 3);
        QCOMPARE(nav.toast().value("text").toString(), said);

        // Late: A1's order arrives after B2 (no order) was chosen.
        m_service->clearFaults();
        m_service->fault("/prod-api/order/" + number, "delay", 200, {}, 800);
        // A QCoro task starts running when it is called, so the request for A1 is already on its
        // way when B2 is chosen. B2 has no order to fetch and finishes within the delay.
        auto late = switchTo(a1);
        TableStatus b2 = TableStatus::empty();
        b2.tableInd = 202;
        b2.tableName = "B2";
        QVERIFY(QCoro::waitFor(switchTo(b2)));
        // The overtaken switch returns false, as a failed one does, and leaves B2 with its empty
        // number and cart.
        QVERIFY(!QCoro::waitFor(std::move(late)));
        QCOMPARE(layout().currentTable().tableInd, int64_t(202));
        QCOMPARE(state().merOrderNo(), QString());
        QCOMPARE(state().cartList().count(), 0);
        m_service->clearFaults();
    }

    void aFailedCreateShowsTheMessage() {
        signIn("snake");
        nav.push("/snake");
        // init emptied the cart, so the refusal comes from the service itself and no fault is
        // needed. The pushed page stays open and no number is stored, so the cashier can go on
        // from there.
        run(logic().createMerOrder());  // an empty cart: the service refuses
        QCOMPARE(nav.toast().value("text").toString(), QString("订单商品不能为空"));
        QCOMPARE(nav.stackNames(), (QStringList{"/layout", "/snake"}));
        QCOMPARE(state().merOrderNo(), QString());
    }
};

PLATTIX_TEST_MAIN(OrderTest)
#include "tst_order.moc"
