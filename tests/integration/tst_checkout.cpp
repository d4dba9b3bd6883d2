/*
 * Drives the checkout controller through discounts, member choice and payment against a service
 * held by the fixture, and compares three things: what the screen shows, which requests went out,
 * and what the service has stored. initTestCase signs in, opens table A1 and keeps its order of
 * 100 in m_order; init puts that copy back on the screen and reopens the checkout before each test
 * function and data row. The paying tests call freshCheckout for an order of their own, so m_order
 * stays unpaid for the others. The service's store is not rolled back between tests, but its
 * faults and its request log are cleared.
 */
#include "CashierFixture.h"
#include "Catalogue.h"
#include "PrinterFixture.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "flows/Cart.h"
#include "http/OrderApi.h"
#include "models/OrderCodes.h"
#include "pages/checkout/CheckoutController.h"
#include "pages/checkout/ManualDiscount.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "session/LayoutState.h"
#include "utils/ToastUtil.h"

#include <QCoroTask>
#include <QStringEncoder>

namespace {

// Gives the GBK bytes of a UTF-8 literal, so that Chinese text can be searched for in the raw
// bytes the printer received.
QByteArray gbk(const char* text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(QString::fromUtf8(text));
}

// A dish at 50 (member price 45): two of them make an order of 100.
const Product kPork = testing::dish(801, "红烧肉", 50, 45, {.category = "c1"});

}  // namespace

// The checkout's manual discounts and member against the stand-in service.
class CheckoutTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    // Declared before the fixture that is built on it: members are destroyed in reverse order, so
    // the directory is still there while the fixture shuts down.
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Borrowed from m_cashier, which owns it; null until initTestCase has run.
    testing::ServiceFixture* m_service = nullptr;
    // Stays null when the print system is not ready. Tests that look at a ticket ask for it first
    // and otherwise skip that part.
    std::unique_ptr<testing::TestPrinter> m_printer;
    Navigator& nav = Navigator::instance();
    OrderInf m_order;  // the order of 100 as the service gave it

    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    // Looked up on each call instead of being kept, because the controller goes when the /checkout
    // page is closed and a new page brings a new one.
    CheckoutController& checkout() { return Registry::instance().get<CheckoutController>(); }
    ServiceServer& server() { return *m_service->server; }
    QString toast() const { return nav.toast().value("text").toString(); }
    // Blocks until the coroutine has finished while the event loop keeps turning, so replies and
    // timers are still handled.
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
    // Counts since the log was last cleared, which init and freshCheckout do as their last step.
    int discountSends() const { return m_service->server->requests().count("POST /prod-api/order/discount"); }
    // Finds the body by the position of its request, as both lists run in step. At least one
    // discount must have been sent: lastIndexOf gives -1 otherwise, which is no valid index.
    Json lastDiscount() const {
        const QStringList& requests = m_service->server->requests();
        return Json::parse(
            m_service->server->requestBodies()[requests.lastIndexOf("POST /prod-api/order/discount")]
                .toStdString());
    }
    // A new order of 100 at the counter, shown in the checkout over a table's order view.
    void freshCheckout() {
        // Leaves the old checkout first, so that the page pushed at the end is built for the new
        // order.
        nav.replaceAll("/layout");
        Cart& cart = Registry::instance().get<Cart>();
        cart.emptyLines();
        // With the lines and the order number wiped, the cart no longer points at the previous
        // sale, and the number read from it further down belongs to the order just made.
        cart.state().setMerOrderNo("");
        layout().setCurrentTable(TableStatus::empty());
        SnakeLogic& snake = Registry::instance().get<SnakeLogic>();
        snake.addProduct(kPork);
        snake.addProduct(kPork);
        run(snake.createOrUpdateMerOrder());
        nav.closeSnackBar();
        // The order is read back from the service, not put together here, so the checkout starts
        // from the amounts and the number the service holds.
        const ApiResult<OrderInf> found = QCoro::waitFor(OrderApi::get(cart.state().merOrderNo()));
        QVERIFY(found.ok);
        // Set before the pages are pushed, so that the checkout opens on this order.
        layout().setCurrentOrder(*found.data);
        nav.push("/dineinOrder");
        nav.push("/checkout");
        // Making the order sent requests too. Clearing them last lets a test count from zero.
        server().clearRequests();
    }
    // The member dialog's "选择" for a demo member; the attachment reaches the service.
    void chooseMember(const QString& phone) {
        // Needs an open checkout and a log without an earlier updateMemberCd request, or the last
        // wait would end at once. The log is joined into one text because the request ends in the
        // order number, so an exact match would need that number.
        const int dialog = checkout().showInputMemberDialog();
        checkout().searchMemberInfo(phone);
        QTRY_VERIFY(checkout().member()->memberFound());
        nav.act(dialog, "pay");
        QTRY_VERIFY(server().requests().join(',').contains("updateMemberCd"));
    }
    // Asks the service's store, not the screen. It takes the number as an argument for tests in
    // which the page closes or another order becomes current before the payment is through; the
    // number must be set, as it is dereferenced.
    bool paidAtService(const std::optional<std::string>& number) {
        return server()
                   .store()
                   .order("S1002", QString::fromStdString(*number))
                   ->value("payStatus")
                   .toString() == "0000";
    }
    // Matches the whole "METHOD path" entry, so a path that carries an order number has to be
    // given with it.
    int sentCount(const QString& request) const { return int(m_service->server->requests().count(request)); }
    // Follows whichever order is current at the moment of the call; use paidAtService where that
    // may change during the test.
    bool servicePaid() {
        return server()
                   .store()
                   .order("S1002", QString::fromStdString(*layout().currentOrder().merOrderNo))
                   ->value("payStatus")
                   .toString() == "0000";
    }
    // One step of the cashier: "fixed:80", "amount:150" or "rate:9折".
    void step(const QString& what) {
        // Splits at the first colon: "rate:9折" gives the kind "rate" and the value "9折".
        const QString kind = what.section(':', 0, 0);
        const QString value = what.section(':', 1);
        if (kind == "rate") {
            const int dialog = checkout().showRateDialog();
            const QStringList titles = nav.propsOf(dialog).value("rates").toStringList();
            QVERIFY(titles.contains(value));
            // The dialog takes the position of a rate, not its title. A rate is applied by this
            // one tap, which also closes the dialog, whereas the amount dialogs need an input and
            // then a confirmation.
            nav.act(dialog, "rate", titles.indexOf(value));
            QVERIFY(!nav.isOpen(dialog));
        } else {
            const int dialog =
                kind == "fixed" ? checkout().showFixedAmountDialog() : checkout().showDiscountAmountDialog();
            nav.act(dialog, "input", value);
            // Action 1 is the confirming button. An invalid amount is turned down here without a
            // request, and the dialog stays open.
            nav.act(dialog, "action", 1);
        }
        // Waits for the reply, accepted or refused, so that the next step starts from a settled
        // order. Where nothing was sent the wait ends at once.
        QTRY_VERIFY(!checkout().sending());
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixCheckoutTest");
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        // Put into the store before signing in, so that the service knows the dish by the time
        // data is loaded and orders name it.
        QVERIFY(server().store().putProduct("S1002", testing::catalogueJson(kPork)));
        m_cashier->signInAndLoad("table");
        // A table opened and ordered: two dishes of 50.
        DineinLogic& floor = Registry::instance().get<DineinLogic>();
        TableStatus a1;
        // Picks the table by its name; without a match a1 would stay a default TableStatus.
        for (const TableStatus& t : layout().tableList().items()) {
            if (t.tableName == "A1") {
                a1 = t;
            }
        }
        run(floor.openTable(a1, 0));
        SnakeLogic& snake = Registry::instance().get<SnakeLogic>();
        snake.addProduct(kPork);
        snake.addProduct(kPork);
        run(snake.createOrUpdateMerOrder());
        const QString number = Registry::instance().get<Cart>().state().merOrderNo();
        const ApiResult<OrderInf> found = QCoro::waitFor(OrderApi::get(number));
        QVERIFY(found.ok);
        // A snapshot for the whole run. Tests that need a changed order alter a copy of it, never
        // m_order itself.
        m_order = *found.data;
        // Two at the normal price of 50 make 100; at the member price of 45 it would be 90. The
        // expected figures of the discount tests rest on this sum.
        QCOMPARE(numberText(*m_order.orderSumAmt), std::string("100"));
        server().setPayDelayMs(600);
        if (m_cups.ready()) {
            m_printer = std::make_unique<testing::TestPrinter>(m_cups);
        }
    }

    // Runs before each test and each data row. The page is closed and the sale reset before the
    // order is set, so nothing half done carries over. This restores the screen's copy alone: a
    // discount the service accepted earlier remains in its store.
    void init() {
        nav.replaceAll("/layout");
        Registry::instance().get<CheckoutSale>().reset();
        m_service->clearFaults();
        layout().setCurrentOrder(m_order);
        nav.push("/checkout");
        // Pushing the page must have created the controller, since the tests reach it through
        // checkout().
        QVERIFY(Registry::instance().find<CheckoutController>());
        server().clearRequests();
    }

    // The printer goes while its print system is still up, and the registered objects go while the
    // fixture is still alive, as the members are destroyed only with the test object.
    void cleanupTestCase() {
        m_printer.reset();
        Registry::instance().clear();
    }

    void discounts_data() {
        // Amounts are compared as the JSON text that was sent, so "80" and "80.0" are different
        // expectations: a typed amount keeps its short form, while a rate leaves a decimal.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("orderAmt");  // as sent; "" for nothing sent
        QTest::addColumn<QString>("discountAmt");
        QTest::addColumn<QString>("manualAmt");
        QTest::addColumn<bool>("otherDiscount");  // 5 off by member price before the steps
        QTest::newRow("fixed 80") << QStringList{"fixed:80"} << "80"
                                  << "20"
                                  << "20" << false;
        // The payable amount never falls to zero here: 0 becomes 0.01, and the discount is the
        // rest, 100 - 0.01 = 99.99.
        QTest::newRow("fixed 0") << QStringList{"fixed:0"} << "0.01"
                                 << "99.99"
                                 << "99.99" << false;
        // Typing the full price is valid and still sends a request, with a discount of 0.
        QTest::newRow("fixed 100") << QStringList{"fixed:100"} << "100"
                                   << "0"
                                   << "0" << false;
        // More than the order's 100 is refused, as are the next three inputs: text, a negative
        // amount and the exponent form, which as a number would be 1000.
        QTest::newRow("fixed 120") << QStringList{"fixed:120"} << ""
                                   << ""
                                   << "" << false;
        QTest::newRow("fixed abc") << QStringList{"fixed:abc"} << ""
                                   << ""
                                   << "" << false;
        QTest::newRow("fixed -5") << QStringList{"fixed:-5"} << ""
                                  << ""
                                  << "" << false;
        QTest::newRow("fixed 1e3") << QStringList{"fixed:1e3"} << ""
                                   << ""
                                   << "" << false;
        // Here the discount typed is 150: it is capped at the order's 100, and the payable amount
        // is held at 0.01. With "fixed 0" the same 0.01 comes with a discount of 99.99, because
        // there the discount is derived from the payable amount.
        QTest::newRow("amount 150") << QStringList{"amount:150"} << "0.01"
                                    << "100"
                                    << "100" << false;
        // A second rate replaces the first and starts again from 100: 100 x 0.8 = 80. Applied on
        // top of the 90 it would give 72.
        QTest::newRow("9折 then 8折") << QStringList{"rate:9折", "rate:8折"} << "80.0"
                                      << "20.0"
                                      << "20.0" << false;
        // A fixed amount replaces the earlier rate too: the discount is 100 - 85 = 15, with
        // nothing left of the 10 from before.
        QTest::newRow("9折 then fixed 85") << QStringList{"rate:9折", "fixed:85"} << "85"
                                           << "15"
                                           << "15" << false;
        // The rate applies to what is left after the member price: 95 x 0.9 = 85.5. The manual
        // part is 95 - 85.5 = 9.5, and the total discount is 5 + 9.5 = 14.5.
        QTest::newRow("9折 on 95") << QStringList{"rate:9折"} << "85.5"
                                   << "14.5"
                                   << "9.5" << true;
        // The difference has to go out as 19.9, without the long tail that plain binary
        // subtraction of 80.1 from 100 leaves.
        QTest::newRow("fixed 80.1") << QStringList{"fixed:80.1"} << "80.1"
                                    << "19.9"
                                    << "19.9" << false;
        // The third decimal is dropped before the discount is worked out: 100 - 80.12 = 19.88.
        QTest::newRow("fixed 80.123") << QStringList{"fixed:80.123"} << "80.12"
                                      << "19.88"
                                      << "19.88" << false;
    }

    void discounts() {
        QFETCH(QStringList, steps);
        QFETCH(QString, orderAmt);
        QFETCH(QString, discountAmt);
        QFETCH(QString, manualAmt);
        QFETCH(bool, otherDiscount);
        // Sets up the 5 off on the screen's copy only; the service hears of it through the
        // discount request that the step sends.
        if (otherDiscount) {
            OrderInf order = m_order;
            order.discountAmt = Num::ofInt(5);
            order.orderAmt = Num::ofInt(95);
            order.discountInfo = R"({"memberPrice":5})";
            layout().setCurrentOrder(order);
        }
        for (const QString& what : steps) {
            step(what);
        }
        // An empty expectation marks a refused input: no request, a toast, the dialog still open
        // for another try, and the current order unchanged.
        if (orderAmt.isEmpty()) {
            QCOMPARE(discountSends(), 0);
            QCOMPARE(toast(), QString("金额无效"));
            QCOMPARE(nav.overlayKinds(), QStringList{"dialog"});  // the dialog stays
            QVERIFY(layout().currentOrder() == m_order);
            return;
        }
        // One request for each step, so the replaced first discount was sent as well; the checks
        // below read the last one.
        QCOMPARE(discountSends(), steps.size());
        const Json sent = lastDiscount();
        QCOMPARE(QString::fromStdString(sent["orderAmt"].dump()), orderAmt);
        QCOMPARE(QString::fromStdString(sent["discountAmt"].dump()), discountAmt);
        // discountInfo is itself JSON packed into a string, so it has to be parsed a second time.
        const Json info = Json::parse(sent["discountInfo"].get<std::string>());
        QCOMPARE(QString::fromStdString(info["manualAmt"].dump()), manualAmt);
        // A manual discount adds its part to the breakdown and must not push out the member price
        // already there.
        if (otherDiscount) {
            QVERIFY(info["memberPrice"] == Json(5));
        }
        // The same dish added twice stays two detail entries.
        QVERIFY(sent["orderDetailList"].size() == 2);
        // The service took it as it was shown.
        const QJsonObject stored =
            *server().store().order("S1002", QString::fromStdString(*m_order.merOrderNo));
        // Compared as numbers here, since 80 and 80.0 are equal in the store; the screen's order
        // below is compared as text and must keep the form that was sent.
        QCOMPARE(stored.value("orderAmt").toDouble(), orderAmt.toDouble());
        QCOMPARE(numberText(*layout().currentOrder().orderAmt), orderAmt.toStdString());
        QVERIFY(nav.overlayKinds().isEmpty());
    }

    void theRateDialogStartsUnchosen() {
        // With no rate chosen the dialog shows a saving of 0.00 and the full 100.00 to pay. The
        // order amount is shown in its short form, the worked-out amounts with two decimals.
        const int dialog = checkout().showRateDialog();
        const QVariantList rows = nav.propsOf(dialog).value("rows").toList();
        QStringList shown;
        for (const QVariant& row : rows) {
            shown.append(row.toMap().value("label").toString() + " " + row.toMap().value("value").toString());
        }
        QCOMPARE(shown,
                 (QStringList{"订单金额 ￥100", "当前折扣 未选择折扣", "优惠 ￥0.00", "折后金额 ￥100.00"}));
        // The order of the titles matters, because a tap reports the position in this list.
        QCOMPARE(nav.propsOf(dialog).value("rates").toStringList(),
                 (QStringList{"95折", "9折", "85折", "8折", "75折", "7折"}));
    }

    void aPaidOrderTakesNoDiscount() {
        OrderInf order = m_order;
        order.payStatus = "0000";
        layout().setCurrentOrder(order);
        // 0 instead of a dialog number means that nothing was opened. The order is marked paid on
        // the screen's copy alone, so the refusal comes from there and no request is made.
        QCOMPARE(checkout().showFixedAmountDialog(), 0);
        QCOMPARE(toast(), QString("该订单已支付"));
        QCOMPARE(checkout().showRateDialog(), 0);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(discountSends(), 0);
    }

    void aRefusedDiscountShowsWhatTheServiceKeeps() {
        // The refusal arrives with HTTP status 200 and an error code in the body, so the
        // controller has to look at the body to notice it.
        m_service->fault("/prod-api/order/discount", "body", 200,
                         R"({"code":500,"message":"优惠金额有误","data":null})");
        step("fixed:80");
        QCOMPARE(toast(), QString("优惠金额有误"));
        // After a refusal the order is fetched again, which puts the service's amount back on the
        // screen.
        QTRY_VERIFY(server().requests().contains("GET /prod-api/order/" +
                                                 QString::fromStdString(*m_order.merOrderNo)));
        // What the service keeps (the last accepted discount), not the refused 80.
        const double kept = server()
                                .store()
                                .order("S1002", QString::fromStdString(*m_order.merOrderNo))
                                ->value("orderAmt")
                                .toDouble();
        // Makes the next comparison mean something: had the store held 80, the refused amount
        // would pass too. In a full run it holds 80.12 from the last row of discounts.
        QVERIFY(kept != 80);
        QTRY_COMPARE(layout().currentOrder().orderAmt->toDouble(), kept);
        QVERIFY(!checkout().sending());
    }

    void choosingAMember() {
        // Paying by balance is the third way and needs a member. Without one, asking for it is
        // ignored and the code way stays selected.
        QVERIFY(!checkout().payWays()[2].enabled);
        checkout().changePayWay("balance");
        QCOMPARE(checkout().payWay(), QString("qrcode"));
        QCOMPARE(checkout().payWays()[1].label, QString("微信"));
        const int dialog = checkout().showInputMemberDialog();
        checkout().searchMemberInfo("13900000002");
        QTRY_VERIFY(checkout().member()->memberFound());
        // Confirming the member closes the dialog and switches to the balance in one go; the
        // request that attaches the member to the order follows.
        nav.act(dialog, "pay");
        QVERIFY(!nav.isOpen(dialog));
        QCOMPARE(checkout().payWay(), QString("balance"));
        const QString attach =
            "POST /prod-api/order/updateMemberCd/" + QString::fromStdString(*m_order.merOrderNo);
        QTRY_VERIFY(server().requests().contains(attach));
        const Json body =
            Json::parse(server().requestBodies()[server().requests().indexOf(attach)].toStdString());
        // The member goes out whole, as the same JSON the controller holds.
        QVERIFY(body == checkout().member()->chosenMember().toJson());
        QCOMPARE(checkout().memberRows()[3].value, QString("李四"));
        // Without a member the balance cannot stay selected, so the way falls back to the code.
        checkout().clearMember();
        QCOMPARE(checkout().payWay(), QString("qrcode"));
        QVERIFY(checkout().memberRows().isEmpty());
    }

    void thePanelKeepsTheFormsRead() {
        // The texts are pinned to the character: "￥0" for the manual part and "￥0.0" for the
        // coupon are both zero but written differently.
        const CheckoutPanel panel = checkout().panel();
        QCOMPARE(panel.sumAmt, QString("￥100"));
        QCOMPARE(panel.manualAmt, QString("￥0"));  // no breakdown yet
        QCOMPARE(panel.couponAmt, QString("￥0.0"));
        QCOMPARE(panel.payTag, QString("待支付"));
        QCOMPARE(panel.place, QString("餐桌/流水号：A1"));
        QCOMPARE(checkout().payButtonText(), QString("扫码支付   ￥100"));
    }

    // ---- paying ----

    void cashLeavesThePagePaid() {
        // An order of its own, because this one ends up paid and m_order must not.
        freshCheckout();
        step("fixed:80");
        checkout().changePayWay("cash");
        // Cash asks before anything is booked; action 1 is the cashier's yes.
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        const int dialog = nav.topOverlay();
        QCOMPARE(nav.propsOf(dialog).value("title").toString(), QString("确认已现金收款"));
        nav.act(dialog, "action", 1);
        QTRY_VERIFY(checkout().paid());
        QCOMPARE(toast(), QString("付款成功"));
        // After cash the checkout stays open and its button shows the paid amount, 80 after the
        // discount, whereas a balance payment closes the page.
        QCOMPARE(nav.currentRoute(), QString("/checkout"));
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(checkout().payButtonText(), QString("已支付 ￥80"));
        QVERIFY(servicePaid());
        if (m_printer) {
            // The discount line: its Chinese and its figure go out as separate runs.
            const auto discountLine = [this] {
                // Looks for the label first and then for the figure behind it, 100 - 80 = 20.00.
                // The check on the position comes first because a missing label gives -1, from
                // which indexOf would count back from the end.
                const QByteArray& ticket = m_printer->received();
                const qsizetype at = ticket.indexOf(gbk("优惠："));
                return at >= 0 && ticket.indexOf("20.00\n", at) > at;
            };
            // The ticket travels through a print queue, hence the long wait. The received bytes
            // are emptied afterwards so that a later test does not match this ticket.
            QTRY_VERIFY_WITH_TIMEOUT(discountLine(), 20000);
            m_printer->received().clear();
        }
        // A further tap on a paid order ends in a toast.
        checkout().doPay();
        QCOMPARE(toast(), QString("订单已支付"));
    }

    void theBalanceMustCoverTheOrder() {
        freshCheckout();
        const int dialog = checkout().showInputMemberDialog();
        checkout().searchMemberInfo("13900000002");  // 李四, 10.00 on the card
        QTRY_VERIFY(checkout().member()->memberFound());
        nav.act(dialog, "pay");
        QTRY_VERIFY(server().requests().join(',').contains("updateMemberCd"));
        // One cent more than the 10.00 on the card is refused, while exactly 10 goes through. The
        // second amount replaces the first, so the payment below is for 10.
        step("fixed:10.01");
        checkout().doPay();
        QCOMPARE(toast(), QString("余额不足"));
        step("fixed:10");
        // Leaves only this sale's requests in the log for the lookup of the payment body.
        server().clearRequests();
        checkout().doPay();
        // A balance payment answered on the page closes the checkout and the order view beneath
        // it.
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QCOMPARE(toast(), QString("付款成功"));
        const Json body = Json::parse(
            server().requestBodies()[server().requests().indexOf("POST /prod-api/payment")].toStdString());
        QVERIFY(body["amount"] == Json(10));
        QVERIFY(body["payType"] == Json("TX7700"));
        QTRY_VERIFY(layout().currentOrder().payStatus == std::optional<std::string>("0000"));
    }

    void paymentCodes_data() {
        // The start of the code steers the service in these rows: 10 is paid at once, 13 waits for
        // the customer, 99 is refused. The first and last rows use the same code and differ only
        // in the failing request.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("failRequest");
        QTest::addColumn<QStringList>("stackAfter");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<bool>("paidAfter");
        QTest::newRow("paid at once")
            << "1012345678" << false << QStringList{"/layout", "/dineinOrder"} << "支付成功" << true;
        // After a wait for the customer the checkout stays on the stack; a code paid at once
        // closes it.
        QTest::newRow("customer confirms")
            << "1312345678" << false << QStringList{"/layout", "/dineinOrder", "/checkout"} << "支付成功"
            << true;
        // The popup stays open after a refusal, whereas a failed request closes both the popup and
        // the checkout.
        QTest::newRow("refused") << "9912345678" << false
                                 << QStringList{"/layout", "/dineinOrder", "/checkout", "overlay:payPopup"}
                                 << "支付失败" << false;
        QTest::newRow("request fails")
            << "1012345678" << true << QStringList{"/layout", "/dineinOrder"} << "支付失败" << false;
    }

    void paymentCodes() {
        QFETCH(QString, code);
        QFETCH(bool, failRequest);
        QFETCH(QStringList, stackAfter);
        QFETCH(QString, snack);
        QFETCH(bool, paidAfter);
        freshCheckout();
        if (failRequest) {
            m_service->fault("/prod-api/payment", "status", 500);
        }
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        checkout().payment(code);
        QTRY_COMPARE(nav.snackBar().value("title").toString(), snack);
        QTRY_COMPARE(nav.stackNames(), stackAfter);
        // Checked on the order itself, apart from the message; it may turn paid a little after the
        // message shows, hence the retry.
        QTRY_COMPARE(layout().currentOrder().payStatus == std::optional<std::string>("0000"), paidAfter);
        // Waiting for the customer must not send the payment again; the outcome is learnt by
        // asking for the order.
        QCOMPARE(server().requests().count("POST /prod-api/payment"), 1);
        const Json body = Json::parse(
            server().requestBodies()[server().requests().indexOf("POST /prod-api/payment")].toStdString());
        QVERIFY(body["amount"] == Json(100));
        // The last two rows expect the same title, so one left showing could satisfy the next row
        // too early.
        nav.closeSnackBar();
    }

    void aFailedQueryThenPaidCompletes() {
        freshCheckout();
        const QString number = QString::fromStdString(*layout().currentOrder().merOrderNo);
        // Set once the order exists: its number is part of the path, and freshCheckout itself
        // reads the order this way.
        m_service->fault("/prod-api/order/" + number, "status", 500);
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        checkout().payment("1312345678");
        QTRY_VERIFY(server().requests().contains("GET /prod-api/order/" + number));  // refused, asked again
        // Leaves a second of failing queries. They must neither count as paid nor end the asking,
        // so that clearing the fault is enough for the order to turn paid.
        QTest::qWait(1000);
        QVERIFY(!checkout().paid());
        m_service->clearFaults();
        QTRY_VERIFY(checkout().paid());
        QCOMPARE(nav.overlayKinds(), QStringList{});  // the waiting page stays, its overlays gone
        QCOMPARE(nav.currentRoute(), QString("/checkout"));
    }

    // Accepted as "请求受理成功": asked about until paid; "取消" ends the asking on screen, but the order is
    // still watched, so a payment that goes through later is not lost.
    void anAcceptedRequestIsCheckedAndCanBeCancelled() {
        freshCheckout();
        // The canned reply replaces what this code would otherwise bring, paid at once, so the
        // order stays unpaid and the asking goes on.
        m_service->fault(
            "/prod-api/payment", "body", 200,
            R"({"code":0,"message":"操作成功","data":{"bizCode":"300300","bizMsg":"请求受理成功"}})");
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        checkout().payment("1012345678");
        QTRY_COMPARE(nav.overlayKinds(), (QStringList{"payPopup", "loading", "loading"}));
        const QString query =
            "GET /prod-api/order/" + QString::fromStdString(*layout().currentOrder().merOrderNo);
        // Two queries show that the asking repeats; a single one could be a lone check.
        QTRY_VERIFY(server().requests().count(query) >= 2);
        // One cancel takes away both progress overlays and leaves the popup, which then has to be
        // left separately. paying() turns false while watching() stays true.
        nav.act(nav.topOverlay(), "cancel");
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QVERIFY(!checkout().paying());
        QVERIFY(checkout().pay()->watching());
        nav.act(nav.topOverlay(), "leave");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        // Ends the watch that cancelling left running, so that it does not reach into the next
        // test.
        checkout().pay()->reset();
    }

    void withoutPayChannelsTheCodeWayIsNamedPlainly() {
        // Held as a copy because the list itself is emptied next and has to be filled again for
        // the tests that follow.
        const std::vector<PaymentTypeChannel> channels = layout().payChannelList().items();
        layout().payChannelList().assign({});
        QCOMPARE(checkout().payWays()[1].label, QString("扫码支付"));
        layout().payChannelList().assign(channels);
        QCOMPARE(checkout().payWays()[1].label, QString("微信"));
    }

    // The wait cancelled, the customer confirms meanwhile: the order reads paid, is shown paid and printed.
    // Only a paid order is called paid; until then nothing is said.
    void aCancelledWaitIsStillSeen() {
        freshCheckout();
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        checkout().payment("1312345678");
        QTRY_COMPARE(nav.overlayKinds(), (QStringList{"payPopup", "loading", "loading"}));
        // Closed before the cancel, so that the empty snack bar checked below shows that
        // cancelling says nothing.
        nav.closeSnackBar();
        nav.act(nav.topOverlay(), "cancel");
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QVERIFY(!checkout().paying());
        QVERIFY(nav.snackBar().isEmpty());
        // The service is paid first and the screen follows through the watch, which also closes
        // the popup the cancel had left open.
        QTRY_VERIFY_WITH_TIMEOUT(servicePaid(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(checkout().paid(), 5000);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(nav.currentRoute(), QString("/checkout"));
        QTRY_COMPARE(nav.snackBar().value("title").toString(), QString("支付成功"));
    }

    // ---- one sale at a time, and answers that find the cashier elsewhere ----

    // The balance is paid after the cashier left the checkout: the answer is kept, the order is read back
    // paid, its ticket prints and "付款成功" shows on the page the cashier is on.
    void aBalanceAnswerAfterLeavingIsKept() {
        freshCheckout();
        // Kept aside to check afterwards that the order shown as paid is this very one.
        const std::optional<std::string> number = layout().currentOrder().merOrderNo;
        chooseMember("13900000001");  // 张三, 500.00 on the card
        // Holds the reply back for 800 ms, which leaves time to close the page while the payment
        // is out.
        m_service->fault("/prod-api/payment", "delay", 200, {}, 800);
        checkout().doPay();
        // The payment must be on its way before the page closes, or the test would merely cover
        // leaving without paying.
        QTRY_COMPARE(sentCount("POST /prod-api/payment"), 1);
        nav.close(nav.pageNamed("/checkout").id);  // "返回"
        // The controller is gone from here on, so the results are read from layout(), the
        // navigator and the service.
        QTRY_VERIFY(!Registry::instance().find<CheckoutController>());
        QTRY_VERIFY_WITH_TIMEOUT(OrderCodes::isPaid(layout().currentOrder().payStatus), 5000);
        QCOMPARE(layout().currentOrder().merOrderNo, number);
        QCOMPARE(toast(), QString("付款成功"));
        // The order view stays open here, unlike after a balance payment answered while the
        // checkout is still showing.
        QCOMPARE(nav.stackNames(), (QStringList{"/layout", "/dineinOrder"}));
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QVERIFY(paidAtService(number));
        if (m_printer) {
            QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().contains(QByteArray::fromStdString(*number)),
                                     20000);
            m_printer->received().clear();
        }
    }

    // Two taps on the pay button while a discount is on its way make one sale of the discounted amount:
    // one popup, one cash question whose two taps pay once, one balance payment.
    void oneSaleAtATime_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("code") << "qrcode";
        QTest::newRow("cash") << "cash";
        QTest::newRow("balance") << "balance";
    }
    void oneSaleAtATime() {
        QFETCH(QString, way);
        freshCheckout();
        const std::optional<std::string> number = layout().currentOrder().merOrderNo;
        // The member comes first, since the balance cannot be selected without one.
        if (way == "balance") {
            chooseMember("13900000001");
        }
        checkout().changePayWay(way);
        m_service->fault("/prod-api/order/discount", "delay", 200, {}, 600);
        // Done by hand instead of through step(), which would wait for the discount to be
        // answered; the taps have to fall while it is still out.
        const int discount = checkout().showFixedAmountDialog();
        nav.act(discount, "input", "80");
        nav.act(discount, "action", 1);
        QVERIFY(checkout().sending());
        checkout().doPay();
        checkout().doPay();
        // The three ways show their progress differently, two by an overlay and the balance by its
        // request, so either one ends the wait.
        QTRY_VERIFY(nav.overlayKinds() != QStringList{} || sentCount("POST /prod-api/payment") > 0);
        if (way == "qrcode") {
            QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
            // Gives a second popup from the second tap the time to appear.
            QTest::qWait(300);
            QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
            checkout().payment("1012345678");
        } else if (way == "cash") {
            QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
            const int question = nav.topOverlay();
            nav.act(question, "action", 1);
            nav.act(question, "action", 1);
            QCOMPARE(nav.overlayKinds().count("dialog"), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(paidAtService(number), 5000);
        // Leaves room for a stray second payment to arrive before they are counted.
        QTest::qWait(500);
        const QString paying = way == "cash" ? "POST /prod-api/order/payOutLine" : "POST /prod-api/payment";
        QCOMPARE(sentCount(paying), 1);
        QTRY_VERIFY(OrderCodes::isPaid(layout().currentOrder().payStatus));
        // 80 and not 100 shows that the sale waited for the discount instead of going ahead with
        // the old amount.
        QCOMPARE(numberText(*layout().currentOrder().orderAmt), std::string("80"));
        if (way != "cash") {
            const QStringList& requests = server().requests();
            const Json body = Json::parse(server().requestBodies()[requests.indexOf(paying)].toStdString());
            QVERIFY(body["amount"] == Json(80));
        }
        nav.closeSnackBar();
    }

    // A paid order read back replaces the current order only while it still is the current one: a quick tap
    // on another table keeps that table's order on the screen, and the paid one is named.
    void aPaidOrderStaysWithItsTable() {
        freshCheckout();
        const std::optional<std::string> number = layout().currentOrder().merOrderNo;
        chooseMember("13900000001");
        // The delay leaves time to switch to the other order before the answer arrives.
        m_service->fault("/prod-api/payment", "delay", 200, {}, 800);
        checkout().doPay();
        QTRY_COMPARE(sentCount("POST /prod-api/payment"), 1);
        layout().setCurrentOrder(m_order);  // another table's order, chosen meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(paidAtService(number), 5000);
        // The snack bar names the paid order by its number because the screen is showing a
        // different one.
        QTRY_COMPARE(nav.snackBar().value("message").toString(),
                     QString("订单 %1 已支付").arg(QString::fromStdString(*number)));
        QCOMPARE(layout().currentOrder().merOrderNo, m_order.merOrderNo);
        QVERIFY(!OrderCodes::isPaid(layout().currentOrder().payStatus));
        nav.closeSnackBar();
    }

    // A discount answered after the cashier left the checkout (or after the login expired) does not keep
    // the next checkout's payment waiting for it.
    void aDiscountAnsweredLateKeepsNothingWaiting_data() {
        QTest::addColumn<bool>("expired");
        QTest::newRow("page left") << false;
        QTest::newRow("login expired") << true;
    }
    void aDiscountAnsweredLateKeepsNothingWaiting() {
        QFETCH(bool, expired);
        freshCheckout();
        m_service->fault("/prod-api/order/discount", expired ? "expired" : "delay", 200, {}, 500);
        const int discount = checkout().showFixedAmountDialog();
        nav.act(discount, "input", "80");
        nav.act(discount, "action", 1);
        if (!expired) {
            nav.close(nav.pageNamed("/checkout").id);
        }
        // The pending mark sits in CheckoutSale, which can still be asked after the page is
        // closed. It has to be dropped in both cases, or the next sale would wait for a discount
        // nobody is handling.
        QTRY_VERIFY_WITH_TIMEOUT(!Registry::instance().get<CheckoutSale>().discountPending(), 3000);
        m_service->clearFaults();
        if (expired) {
            // An expired login leads to the login page, so the cashier has to sign in again before
            // another order can be made.
            QTRY_COMPARE(nav.currentRoute(), QString("/login"));
            m_cashier->signInAndLoad("table");
        }
        // A full cash sale is the proof: its question appears only if no old discount is holding
        // the payment back.
        freshCheckout();
        checkout().changePayWay("cash");
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        nav.act(nav.topOverlay(), "action", 1);
        QTRY_VERIFY_WITH_TIMEOUT(checkout().paid(), 5000);
    }

    // The service says it took a code, but the order never reads paid: nothing calls it paid. The popup
    // cannot be left while the code is out, and once the order is being asked about "取消" ends the asking.
    void onlyAnOrderReadPaidIsCalledPaid() {
        freshCheckout();
        // The reply claims success, but it is canned and the order in the store stays unpaid. The
        // 600 ms delay gives the test time to try leaving while the code is out.
        m_service->fault("/prod-api/payment", "body", 200,
                         R"({"code":0,"message":"操作成功","data":{"bizCode":"000000","bizMsg":"支付成功"}})",
                         600);
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        const int popup = nav.topOverlay();
        checkout().payment("1012345678");
        QTRY_COMPARE(nav.overlayKinds(), (QStringList{"payPopup", "loading"}));
        QVERIFY(!nav.topProps().value("showCancel").toBool());
        nav.act(popup, "leave");  // "取消支付" while the code is out: nothing
        nav.tapBarrier(popup);    // nor a tap beside it (the progress lets taps through to the popup)
        QCOMPARE(nav.overlayKinds(), (QStringList{"payPopup", "loading"}));
        // The cancel button turning up marks the change from sending the code to asking about the
        // order; before that there is no way out of the popup.
        QTRY_VERIFY(nav.topProps().value("showCancel").toBool());
        // Time for several answers that say unpaid, during which no success may be shown.
        QTest::qWait(1500);
        QVERIFY(nav.snackBar().value("title").toString() != QString("支付成功"));
        QVERIFY(!checkout().paid());
        nav.act(nav.topOverlay(), "cancel");
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QVERIFY(checkout().pay()->watching());
        QVERIFY(nav.snackBar().value("title").toString() != QString("支付成功"));
        // The order never reads paid, so the watch would not end by itself through a payment; it
        // is stopped here.
        checkout().pay()->reset();
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
PLATTIX_TEST_MAIN(CheckoutTest)
#include "tst_checkout.moc"
