#include "CashierFixture.h"
#include "Catalogue.h"
#include "DemoData.h"
#include "PrinterFixture.h"
#include "QrPicture.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "flows/PaymentFlow.h"
#include "http/PaymentApi.h"
#include "pages/qrcode_scanner/QrcodeScannerLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/LayoutState.h"
#include "utils/SpUtil.h"

#include <QCoroTask>
#include <QStringEncoder>

namespace {

// The dishes these tests sell: one variant, the same price for members.
Product dish(int64_t ind, int64_t price) {
    return testing::dish(ind, "宫保鸡丁", price, price);
}

}  // namespace

// The counter's payments and members against the stand-in service and a CUPS test printer.
class PaymentTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the printer goes before the cashier, and the
    // cashier before the directory it was given.
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Not owned: it points into m_cashier and is set in initTestCase(), so no helper that uses it
    // may run earlier.
    testing::ServiceFixture* m_service = nullptr;
    // Stays null when CUPS is not running. Each ticket check tests it first, so the payment checks
    // still run on a machine without printing.
    std::unique_ptr<testing::TestPrinter> m_printer;
    Navigator& nav = Navigator::instance();

    // These accessors ask the registry on every call instead of keeping a reference, so nothing
    // here outlives the clear() in cleanupTestCase().
    SnakeState& state() { return Registry::instance().get<SnakeState>(); }
    SnakeLogic& logic() { return Registry::instance().get<SnakeLogic>(); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    ServiceStore& store() { return m_service->server->store(); }
    QString toast() const { return nav.toast().value("text").toString(); }
    // Reads the file again on each call, so a check sees the lines written up to that moment. The
    // log is not emptied between tests, so a match can also come from an earlier one unless the
    // text is unique.
    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }
    // Counts exact matches of "METHOD path" since the last clearRequests(). A path that ends in an
    // order number needs that number in the text, or sentStartingWith() when only the prefix
    // matters.
    int sent(const QString& request) const { return int(m_service->server->requests().count(request)); }
    int sentStartingWith(const QString& prefix) const {
        int n = 0;
        for (const QString& request : m_service->server->requests()) {
            n += request.startsWith(prefix) ? 1 : 0;
        }
        return n;
    }
    // Dereferences the lookup without a check, so the number must belong to an order the service
    // has already created for shop S1001.
    QJsonObject storedOrder(const QString& number) { return *store().order("S1001", number); }

    // A cart worth 12 + 8 = 20.
    void fillCart() {
        logic().addProduct(dish(501, 12));
        logic().addProduct(dish(502, 8));
    }
    // "扫码收款" up to the open popup with the new order's number.
    QString openPayPopup() {
        fillCart();
        QCoro::waitFor(logic().scanPayment());
        (void)QTest::qWaitFor([this] { return nav.overlayKinds() == QStringList{"payPopup"}; });
        // Callers keep this copy because the state's own number is cleared once the sale is paid
        // or left, while the store, the ticket and the status path are still looked up by it.
        return state().merOrderNo();
    }
    void waitForTicket(const QString& number) {
        if (m_printer) {
            // The ticket arrives through the print queue some time after the payment, hence the
            // long limit. On a timeout the macro marks the test as failed but returns from this
            // helper only.
            QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().contains(number.toUtf8()), 20000);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixPaymentTest");
        m_service = &m_cashier->service();
        m_service->server->setPayDelayMs(1500);
        testing::CashierFixture::registerAll();
        m_cashier->signIn("snake");
        // The service checks every line against its catalogue: these tests' dishes are on sale. Dish 504 is
        // sold at 20, 0 and 1 (balancePayments): one variant at each price.
        Product varied = dish(504, 20);
        for (const int64_t price : {0, 1}) {
            varied.skuList->push_back(*dish(504, price).defaultSku);
        }
        for (const Product& product : {dish(501, 12), dish(502, 8), dish(503, 5), varied, dish(505, 3),
                                       dish(506, 4), dish(507, 20), dish(508, 20)}) {
            QVERIFY(store().putProduct("S1001", testing::catalogueJson(product)));
        }
        if (m_cups.ready()) {
            m_printer = std::make_unique<testing::TestPrinter>(m_cups);
        }
    }

    void init() {
        nav.replaceAll("/layout");
        nav.closeSnackBar();
        logic().pay()->reset();
        state().cartList().assign({});
        state().setMerOrderNo("");
        state().setPaySucceeded(false);
        logic().clearMemberInfo();
        logic().setSearchedMember(MemberInfo{});
        logic().setInputText("");
        layout().setCurrentTable(TableStatus::empty());
        m_service->clearFaults();
        m_service->server->clearRequests();
        if (m_printer) {
            m_printer->received().clear();
        }
    }

    // The printer is released while the registry still exists; the cashier fixture stays until the
    // test object itself is destroyed.
    void cleanupTestCase() {
        m_printer.reset();
        Registry::instance().clear();
    }

    void oneBurstOfKeysIsOnePayment() {
        const QString number = openPayPopup();
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QVERIFY(!number.isEmpty());
        m_service->server->clearRequests();
        const QString code = "1012345678901234";
        for (const QChar c : code.left(6)) {
            logic().payCodeEdited(logic().inputText() + c);
            QTest::qWait(150);
        }
        logic().payCodeEdited(code);  // the scanner's rest arrives at once
        QTest::qWait(800);
        QCOMPARE(sent("POST /prod-api/payment"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(sent("POST /prod-api/payment"), 1, 3000);
        const Json body = Json::parse(m_service->server->requestBodies().last().toStdString());
        QCOMPARE(QString::fromStdString(body.dump()),
                 QString(R"({"merOrderNo":"%1","qrCode":"%2","payType":"TX4558","amount":"%3"})")
                     .arg(number, code, state().orderAmt()));
        QCOMPARE(state().orderAmt(), QString("20"));  // the text form of what the service answered
        // The customer's code is a payment credential: the log keeps its ends only.
        QVERIFY(log().contains("执行动作: 付款码为 10**********1234"));
        QVERIFY(!log().contains(code));
        QCOMPARE(logic().inputText(), QString());

        // Paid: success view, empty cart, no table, ticket with the order's number.
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 5000);
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QCOMPARE(nav.snackBar().value("title").toString(), QString("支付成功"));
        QCOMPARE(nav.snackBar().value("message").toString(), QString("已收款 ￥20"));
        QCOMPARE(logic().pay()->merOrderNo(), number);  // the popup still names what was paid
        QCOMPARE(state().cartList().count(), 0);
        QCOMPARE(state().merOrderNo(), QString());
        QCOMPARE(state().orderAmt(), QString("20"));  // kept: the popup shows what was paid
        QCOMPARE(layout().currentTable(), TableStatus::empty());
        QVERIFY(!logic().polling());
        QCOMPARE(storedOrder(number).value("payStatus").toString(), QString("0000"));
        waitForTicket(number);
        QTest::qWait(1200);
        QCOMPARE(sent("POST /prod-api/payment"), 1);  // never a second payment

        // "继续点单": the popup closes and the sale is reset.
        QCoro::waitFor(logic().leavePayPopup());
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QVERIFY(!state().paySucceeded());
    }

    void aWaitingCustomerIsPolledUntilPaid() {
        const QString number = openPayPopup();
        logic().payment("1300000000000001");
        QTRY_COMPARE(nav.topProps().value("text").toString(), QString("等待用户支付"));
        // The waiting message is a loading overlay on top of the popup, so the popup is still
        // there when the loop ends.
        QCOMPARE(nav.overlayKinds(), (QStringList{"payPopup", "loading"}));
        QVERIFY(logic().polling());
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 8000);
        // Two queries are the least that can show both results, one "not paid" and one "paid"; the
        // two log lines below confirm the same pair.
        QVERIFY(sent("GET /prod-api/order/" + number) >= 2);  // not paid at first, then paid
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QVERIFY(log().contains("查单结果 status:false"));
        QVERIFY(log().contains("查单结果 status:true"));
        waitForTicket(number);
    }

    // Whatever a status query gets that is no service answer, the order is not paid yet and the loop
    // goes on until the service says it is.
    void aStatusQueryWithoutAnAnswerIsNotPaidYet_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("status 500") << "status" << 500 << "";
        QTest::newRow("gateway page") << "body" << 502 << "<html><body>502 Bad Gateway</body></html>";
        // Valid JSON under status 200, but an array where an object is expected: a good HTTP
        // status alone must not count as an answer.
        QTest::newRow("not an object") << "body" << 200 << "[1,2]";
        QTest::newRow("malformed") << "malformed" << 200 << "";
        QTest::newRow("dropped") << "drop" << 200 << "";
    }
    void aStatusQueryWithoutAnAnswerIsNotPaidYet() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, body);
        const QString number = openPayPopup();
        // The path holds the order number, so the fault can be set only after the order exists. It
        // touches the status query alone; the payment request goes through normally.
        m_service->fault("/prod-api/order/" + number, fault, status, body);
        logic().payment("1000000000000002");
        // A second query proves that the loop survived the first failed one. A loop that gave up
        // would stop at one.
        QTRY_VERIFY_WITH_TIMEOUT(sent("GET /prod-api/order/" + number) >= 2, 5000);
        QVERIFY(logic().polling());
        QVERIFY(!state().paySucceeded());
        m_service->clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 5000);
    }

    // An expired login while the customer is paying: one "/login", and no query after it.
    void anExpiredLoginEndsTheLoop() {
        const QString number = openPayPopup();
        logic().payment("1300000000000004");
        QTRY_COMPARE(nav.topProps().value("text").toString(), QString("等待用户支付"));
        m_service->fault("/prod-api/order/" + number, "expired");
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QVERIFY(!logic().polling());
        // The count is taken once the loop has ended, and must be the same 2500 ms later.
        // Comparing with this value, not with zero, allows for the queries made before the login
        // expired.
        const int queries = sent("GET /prod-api/order/" + number);
        QTest::qWait(2500);
        QCOMPARE(sent("GET /prod-api/order/" + number), queries);
        QCOMPARE(nav.stackNames(), QStringList{"/login"});
        m_service->clearFaults();
        // The login is gone by now and init() does not renew it, so the tests that follow need
        // this new one.
        m_cashier->signIn("snake");
    }

    // Cancelling "等待用户支付" closes the overlay only: a customer who confirms later is still seen.
    void aLateCustomerAfterTheWaitWasCancelledIsPaid() {
        const QString number = openPayPopup();
        logic().payment("1300000000000005");
        QTRY_COMPARE(nav.topProps().value("text").toString(), QString("等待用户支付"));
        // Acts on the top overlay, which is the waiting message and not the popup. Leaving the
        // popup is what ends the loop, as aStaleLoopDoesNothing() shows.
        nav.act(nav.topOverlay(), "cancel");
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QVERIFY(logic().polling());
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 5000);
        QCOMPARE(state().cartList().count(), 0);
        QCOMPARE(nav.snackBar().value("title").toString(), QString("支付成功"));
        waitForTicket(number);
    }

    // "取消支付" while the code is on its way does nothing: its answer decides, and the sale is paid once.
    void thePopupStaysWhileTheCodeIsOut() {
        const QString number = openPayPopup();
        m_service->fault("/prod-api/payment", "delay", 200, {}, 800);
        logic().payment("1012345678901236");
        QCoro::waitFor(logic().leavePayPopup());
        QCOMPARE(nav.overlayKinds(), (QStringList{"payPopup", "loading"}));
        logic().addProduct(dish(503, 5));  // the payment's answer is still out: the cart waits for it
        QCOMPARE(state().cartList().count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 5000);
        QCOMPARE(storedOrder(number).value("payStatus").toString(), QString("0000"));
        QCOMPARE(sent("POST /prod-api/payment"), 1);
        waitForTicket(number);
    }

    // Left while the customer still confirms: the order is watched, and once it reads paid the ticket
    // prints and the cart that still holds it clears. Nothing is announced before the order reads paid.
    void aPaymentLeftWhileWaitingIsStillSeen() {
        m_service->server->setPayDelayMs(2000);
        const QString number = openPayPopup();
        logic().payment("1300000000000006");
        QTRY_COMPARE(nav.topProps().value("text").toString(), QString("等待用户支付"));
        nav.act(nav.topOverlay(), "cancel");
        QCoro::waitFor(logic().leavePayPopup());  // "取消支付"
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QVERIFY(logic().pay()->watching());
        QCOMPARE(state().merOrderNo(), number);  // kept: its payment may still go through
        QVERIFY(nav.snackBar().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(storedOrder(number).value("payStatus").toString(), QString("0000"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(state().cartList().count(), 0, 5000);
        QCOMPARE(nav.snackBar().value("title").toString(), QString("支付成功"));
        QVERIFY(!logic().pay()->watching());
        waitForTicket(number);
        m_service->server->setPayDelayMs(1500);
    }

    // A second read of the hand scanner while "支付中" covers the popup sends nothing.
    void keystrokesUnderwayArePaidOnce() {
        const QString number = openPayPopup();
        m_service->fault("/prod-api/payment", "delay", 200, {}, 1500);
        m_service->server->clearRequests();
        logic().payment("1012345678901237");
        // The lock must be set by the time payment() returns, with no turn of the event loop in
        // between; otherwise a scan arriving right behind could still get in.
        QVERIFY(logic().pay()->codeLocked());
        logic().payCodeEdited("1012345678901237");
        // The locked field does not even store the text, so nothing is left over to be sent when
        // the lock opens.
        QCOMPARE(logic().inputText(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 6000);
        // Leaves time for a payment that was merely postponed to show up before the requests are
        // counted.
        QTest::qWait(1200);
        QCOMPARE(sent("POST /prod-api/payment"), 1);
        QCOMPARE(storedOrder(number).value("payStatus").toString(), QString("0000"));
    }

    // While cash or a balance payment is under way the cart, its steppers and the footer do nothing.
    void theCartWaitsForItsPayment_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("cash") << "cash";
        QTest::newRow("balance") << "balance";
    }
    void theCartWaitsForItsPayment() {
        QFETCH(QString, way);
        fillCart();
        m_service->server->clearRequests();
        if (way == "cash") {
            // Cash needs no further action from the cashier, so only a delayed answer keeps it
            // busy long enough to test. A balance payment stays busy by itself while the member
            // dialog is open.
            m_service->fault("/prod-api/order/payOutLine", "delay", 200, {}, 1000);
            logic().payByCash();
        } else {
            logic().payByBalance();
            QTRY_COMPARE(nav.overlayKinds(), QStringList{"memberDialog"});
        }
        // A number in the state means the order has been created but not yet settled, which is the
        // moment the calls below must hit.
        QTRY_VERIFY(!state().merOrderNo().isEmpty());
        QVERIFY(logic().pay()->busy());
        // Puts a real product at index 0, so that the tap below is ignored because of the payment
        // and not because the list has nothing there.
        state().productList().assign({dish(505, 3)});
        logic().tapProduct(0);
        logic().addProduct(dish(506, 4));
        logic().changeQuantity(0, 5);
        logic().removeProduct(1);
        logic().removeAllCart();
        logic().placeOrder();
        logic().payByScan();
        logic().payByCash();
        QCOMPARE(state().cartList().count(), 2);
        // changeQuantity(0, 5) was ignored too: the line count alone would not show a changed
        // quantity.
        QCOMPARE(state().cartList().items()[0].detail.goodsSum, 1);
        if (way == "balance") {
            logic().closeMemberDialog();
        }
        // The flow becomes free in a different way for each row: cash by its delayed answer,
        // balance by the dialog closed just above.
        QTRY_VERIFY_WITH_TIMEOUT(!logic().pay()->busy(), 3000);
        QCOMPARE(sent("POST /prod-api/order/v2"), 1);  // one order for the one sale
        m_service->clearFaults();
    }

    // A double tap on "支付" attaches once and charges once.
    void aDoubleTapPaysOnce() {
        // The balance is given in cents, so 50000 is 500. Adding the member here fixes the
        // starting balance whatever earlier tests charged.
        store().addMember("M1001", DemoData::member("M1001", DemoData::members().front()), 50000);
        logic().addProduct(dish(507, 20));
        // Returns with the order created and the member dialog open; nothing is charged until
        // payWithMember().
        QCoro::waitFor(logic().paymentBalance());
        const QString number = state().merOrderNo();
        logic().searchMemberInfo(QString::fromUtf8(DemoData::members().front().memberCd));
        QTRY_VERIFY(logic().memberFound());
        m_service->server->clearRequests();
        // The two calls follow each other without a turn of the event loop, so the second one
        // comes before any answer to the first.
        logic().payWithMember();
        logic().payWithMember();
        QTRY_COMPARE_WITH_TIMEOUT(storedOrder(number).value("payStatus").toString(), QString("0000"), 3000);
        QTest::qWait(500);
        QCOMPARE(sentStartingWith("POST /prod-api/order/updateMemberCd/"), 1);
        QCOMPARE(sent("POST /prod-api/payment"), 1);
        const auto charged =
            store().member("M1001", QString::fromUtf8(DemoData::members().front().memberCd), false);
        QVERIFY(charged);
        // 500 less one charge of 20 is 480; a second charge would leave 460.
        QCOMPARE(charged->value("moneyBalance").toDouble(), 480.0);
    }

    // A cash or balance payment whose answer broke off may have been taken: the next try pays the same
    // order with the same request (no second order, no second attachment), and the service answers it
    // once without taking the money again.
    void aPaymentWithoutAnAnswerIsRetriedOnce_data() {
        QTest::addColumn<bool>("balance");
        QTest::newRow("cash") << false;
        QTest::newRow("balance") << true;
    }
    void aPaymentWithoutAnAnswerIsRetriedOnce() {
        QFETCH(bool, balance);
        store().addMember("M1001", DemoData::member("M1001", DemoData::members().front()), 50000);
        const QString member = QString::fromUtf8(DemoData::members().front().memberCd);
        const QString path = balance ? "/prod-api/payment" : "/prod-api/order/payOutLine";
        const auto pay = [&] {
            if (!balance) {
                QCoro::waitFor(logic().paymentOutLine());
                return;
            }
            QCoro::waitFor(logic().paymentBalance());
            logic().searchMemberInfo(member);
            QTRY_VERIFY(logic().memberFound());
            logic().payWithMember();
        };
        logic().addProduct(dish(507, 20));
        m_service->fault(path, "midbody");
        pay();
        QTRY_VERIFY_WITH_TIMEOUT(!logic().pay()->busy(), 3000);
        const QString number = state().merOrderNo();
        QVERIFY(!state().paySucceeded());
        QCOMPARE(storedOrder(number).value("payStatus").toString(), QString("0000"));  // taken once

        m_service->clearFaults();
        m_service->server->clearRequests();
        // The next tap asks how the order stands before anything is paid: it was paid, so the ticket
        // prints and nothing is sent again.
        if (balance) {
            QCoro::waitFor(logic().paymentBalance());
        } else {
            QCoro::waitFor(logic().paymentOutLine());
        }
        QTRY_VERIFY_WITH_TIMEOUT(state().cartList().count() == 0, 3000);
        QCOMPARE(sent("GET /prod-api/order/" + number), 1);
        QCOMPARE(sent("POST /prod-api/order/v2"), 0);
        QCOMPARE(sentStartingWith("POST /prod-api/order/updateMemberCd/"), 0);
        QCOMPARE(sent("POST " + path), 0);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        waitForTicket(number);
        if (balance) {
            QCOMPARE(store().member("M1001", member, false)->value("moneyBalance").toDouble(), 480.0);
        }
    }

    // Closing the dialog while the attachment is under way: no payment is sent.
    void closingTheDialogDuringTheAttachmentSendsNoPayment() {
        store().addMember("M1001", DemoData::member("M1001", DemoData::members().front()), 50000);
        logic().addProduct(dish(508, 20));
        QCoro::waitFor(logic().paymentBalance());
        logic().searchMemberInfo(QString::fromUtf8(DemoData::members().front().memberCd));
        QTRY_VERIFY(logic().memberFound());
        // The attachment takes 600 ms, so the dialog closes while it is open. The wait of 1200 ms
        // below runs well past its answer, which is when a payment would follow.
        m_service->fault("/prod-api/order/updateMemberCd/" + state().merOrderNo(), "delay", 200, {}, 600);
        m_service->server->clearRequests();
        logic().payWithMember();
        logic().closeMemberDialog();
        QTest::qWait(1200);
        QCOMPARE(sent("POST /prod-api/payment"), 0);
        QVERIFY(!logic().pay()->busy());
        m_service->clearFaults();
    }

    // A money text that does not read stops the sale: nothing is created or paid.
    void anUnreadablePriceIsNotSold() {
        fillCart();
        // Only the second line is spoilt: one amount that cannot be read is enough to stop the
        // whole sale, even though the first line is good.
        state().cartList().edit()[1].detail.goodsOrgPrice = "8元";
        m_service->server->clearRequests();
        QCoro::waitFor(logic().createMerOrder());
        QCOMPARE(toast(), QString("金额有误"));
        // Cash and scan are tried as well, because each of them starts by creating an order and
        // must stop at the same check.
        QCoro::waitFor(logic().paymentOutLine());
        QCoro::waitFor(logic().scanPayment());
        QTest::qWait(200);
        // The whole request list is compared, so an order created without a payment would fail
        // here too.
        QCOMPARE(m_service->server->requests(), QStringList{});
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(state().merOrderNo(), QString());
    }

    // While the cart's order may be paid (its cash got no answer), its lines stay as they were sent; the next
    // payment asks first, finds it paid and prints the order as the service was paid for it.
    void anUnsettledOrderKeepsItsLines() {
        fillCart();
        m_service->fault("/prod-api/order/payOutLine", "midbody");
        QCoro::waitFor(logic().paymentOutLine());
        QTRY_VERIFY_WITH_TIMEOUT(!logic().pay()->busy(), 3000);
        const QString number = state().merOrderNo();
        QVERIFY(logic().pay()->unsettled(number));
        logic().addProduct(dish(503, 5));
        logic().changeQuantity(0, 4);
        QCOMPARE(toast(), QString("上一笔付款结果待确认"));
        QCOMPARE(state().cartList().count(), 2);
        QCOMPARE(state().cartList().items()[0].detail.goodsSum, 1);
        m_service->clearFaults();
        m_service->server->clearRequests();
        QCoro::waitFor(logic().paymentOutLine());
        QTRY_COMPARE(state().cartList().count(), 0);
        QCOMPARE(sent("POST /prod-api/order/payOutLine"), 0);
        QCOMPARE(sent("PUT /prod-api/order/v2"), 0);
        waitForTicket(number);
    }

    // Two orders without an answer: the second does not make the flow forget the first.
    void everyUnsettledOrderIsRemembered() {
        fillCart();
        m_service->fault("/prod-api/payment", "midbody");
        QCoro::waitFor(logic().scanPayment());
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        const QString first = state().merOrderNo();
        logic().payment("1300000000000007");
        QTRY_VERIFY_WITH_TIMEOUT(!logic().pay()->busy(), 3000);
        QVERIFY(logic().pay()->unsettled(first));
        nav.closeKind("payPopup");
        logic().removeAllCart();  // a new sale
        fillCart();
        QCoro::waitFor(logic().scanPayment());
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        const QString second = state().merOrderNo();
        QVERIFY(second != first);
        logic().payment("1300000000000008");
        QTRY_VERIFY_WITH_TIMEOUT(!logic().pay()->busy(), 3000);
        QVERIFY(logic().pay()->unsettled(first));
        QVERIFY(logic().pay()->unsettled(second));
        m_service->clearFaults();
        logic().pay()->reset();
        nav.replaceAll("/layout");
    }

    // The sale moved to another order while its code waited: the old order is watched without overlays, and
    // when it reads paid it is named, its own ticket prints, and the new sale is left as it is.
    void anOrderLeftBehindIsNamedWhenPaid() {
        m_service->server->setPayDelayMs(2000);
        const QString old = openPayPopup();
        logic().payment("1300000000000003");
        QTRY_COMPARE(nav.topProps().value("text").toString(), QString("等待用户支付"));
        state().setMerOrderNo("");
        QVERIFY(!logic().polling());
        QVERIFY(logic().pay()->watching());
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        nav.replaceAll("/layout");
        logic().addProduct(dish(503, 5));  // a new sale on the counter
        QTRY_COMPARE_WITH_TIMEOUT(nav.snackBar().value("message").toString(),
                                  QString("订单 %1 已支付").arg(old), 6000);
        QCOMPARE(state().cartList().count(), 3);  // the new sale keeps its lines
        QVERIFY(!state().paySucceeded());
        waitForTicket(old);
        m_service->server->setPayDelayMs(1500);
    }

    void refusedAndFailedPayments_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("expired") << "9900000000000000"
                                 << ""
                                 << "付款码已过期";
        QTest::newRow("letters and spaces") << "10ab 1234"
                                            << ""
                                            << "付款码格式错误";
        QTest::newRow("service failure") << "1000000000000004"
                                         << "status"
                                         << "";
        // No answer at all: "支付中" still closes and the cart is free again.
        QTest::newRow("gateway page") << "1000000000000006"
                                      << "malformed"
                                      << "not a JSON object";
    }
    void refusedAndFailedPayments() {
        QFETCH(QString, code);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString number = openPayPopup();
        if (!fault.isEmpty()) {
            // The fault is set after the popup is open, so the order is created normally and only
            // its payment fails.
            m_service->fault("/prod-api/payment", fault, 500);
        }
        logic().payment(code);
        QTRY_COMPARE(nav.snackBar().value("title").toString(), QString("支付失败"));
        QVERIFY2(nav.snackBar().value("message").toString().contains(message),
                 qPrintable(nav.snackBar().value("message").toString()));
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});  // waiting for another code
        QVERIFY(!logic().polling());
        QVERIFY(!logic().pay()->busy());
        // The order stays unpaid at the service and its number stays in the state, so the next
        // code pays this same order instead of creating a second one.
        QCOMPARE(storedOrder(number).value("payStatus").toString(), QString("0003"));
        QCOMPARE(state().merOrderNo(), number);
    }

    // Another page takes money through the same flow as a sale of its own: its order, its success, a popup
    // that a tap outside closes. The counter's sale is left alone.
    void anotherPagePlugsIntoThePaymentFlow() {
        // Two orders of 20 made at the counter; the counter then moves on.
        fillCart();
        QCoro::waitFor(logic().createMerOrder());
        const QString first = state().merOrderNo();
        state().setMerOrderNo("");
        QCoro::waitFor(logic().createMerOrder());
        const QString second = state().merOrderNo();
        state().setMerOrderNo("");
        nav.closeSnackBar();
        nav.closeSnackBar();

        struct TestSale : PaymentFlow::Sale {
            QString number;
            QList<PaymentFlow::Paid> paidOrders;
            QString merOrderNo() const override { return number; }
            QString orderAmt() const override { return "20"; }
            Json amount() const override { return 20; }
            double payable() const override { return 20.0; }
            void paid(const PaymentFlow::Paid& p) override { paidOrders.append(p); }
        } sale;
        sale.number = first;
        MemberLookup lookup;
        PaymentFlow flow(PaymentFlow::Mode::checkout, lookup, sale);

        // Waiting for the customer: a tap outside closes the popup; the order is still watched.
        int popup = flow.showPayPopup();
        QCOMPARE(nav.propsOf(popup).value("payment").value<QObject*>(), &flow);
        flow.payment("1300000000000009");
        QTRY_VERIFY(flow.polling());
        nav.closeKind("loading");
        nav.tapBarrier(popup);
        QVERIFY(!nav.isOpen(popup));
        QVERIFY(!flow.polling());
        QVERIFY(flow.watching());
        QVERIFY(flow.unsettled(first));

        sale.number = second;
        flow.orderNumberChanged();
        popup = flow.showPayPopup();
        flow.payment("1012345678901234");
        QTRY_VERIFY_WITH_TIMEOUT(sale.paidOrders.size() == 2, 8000);
        // The left order turned paid in the background, and the shown one once.
        QSet<QString> paidNumbers;
        for (const PaymentFlow::Paid& p : sale.paidOrders) {
            paidNumbers.insert(p.merOrderNo);
            QCOMPARE(p.current, p.merOrderNo == second);
        }
        QCOMPARE(paidNumbers, (QSet<QString>{first, second}));
        QVERIFY(!nav.isOpen(popup));
        QCOMPARE(storedOrder(first).value("payStatus").toString(), QString("0000"));
        QCOMPARE(storedOrder(second).value("payStatus").toString(), QString("0000"));
        QCOMPARE(state().merOrderNo(), QString());  // the counter's sale was not touched
        QCOMPARE(state().cartList().count(), 2);
        QVERIFY(!flow.unsettled(first));
        flow.reset();
        QCOMPARE(nav.overlayKinds(), QStringList{});
    }

    // Walks through the checks made before a payment is sent, in turn: the code, the order number,
    // the amount. Each step supplies what the previous one lacked, so the next check is the one
    // that answers.
    void theGuards() {
        logic().payment("");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        logic().payment("1000000000000005");
        QCOMPARE(toast(), QString("业务订单号为空"));
        state().setMerOrderNo("X1");
        // Needed because init() leaves the amount of an earlier test in place, which would let
        // this payment pass the check.
        state().setOrderAmt("");
        logic().payment("1000000000000005");
        QCOMPARE(toast(), QString("订单金额为空"));
        QCOMPARE(sent("POST /prod-api/payment"), 0);
    }

    void cashPrintsTheNewOrderBeforeClearing() {
        TableStatus table = TableStatus::empty();
        table.tableName = "A1";
        layout().setCurrentTable(table);
        fillCart();
        QCoro::waitFor(logic().paymentOutLine());
        const QString number = storedOrderNumberOfLastCreate();
        QVERIFY(!number.isEmpty());
        QCOMPARE(storedOrder(number).value("payStatus").toString(), QString("0000"));
        QCOMPARE(storedOrder(number).value("payType").toString(), QString("TX6666"));
        QCOMPARE(state().cartList().count(), 0);
        QCOMPARE(state().merOrderNo(), QString());
        QCOMPARE(toast(), QString("已清空"));
        QCOMPARE(layout().currentTable().tableName, std::string("A1"));  // cash keeps the table
        waitForTicket(number);
        if (m_printer) {
            QStringEncoder gbk("GBK");
            QVERIFY(m_printer->received().contains(QByteArray(gbk.encode(QString("【宫保鸡丁】")))));
        }
    }

    // An order that was not made is not paid: the creation's message, and no cash for an empty number.
    void cashOfAFailedOrderShowsTheMessage() {
        m_service->fault("/prod-api/order/v2", "body", 200,
                         R"({"code":500,"message":"门店已打烊","data":null})");
        fillCart();
        QCoro::waitFor(logic().paymentOutLine());
        QCOMPARE(toast(), QString("门店已打烊"));
        QCOMPARE(sent("POST /prod-api/order/payOutLine"), 0);
        QCOMPARE(state().cartList().count(), 2);  // nothing lost
        QCOMPARE(nav.overlayKinds(), QStringList{});
    }

    void memberLookupByPhoneOrCode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("11 digits") << "13900000001"
                                   << "/member/basic?phone=13900000001";
        QTest::newRow("8 digits") << "10000001"
                                  << "/member/basic?memberCd=10000001";
        QTest::newRow("letters") << "VIP00003"
                                 << "/member/basic?memberCd=VIP00003";
        // Thirteen characters but eleven digits, and still looked up as a phone number. The
        // brackets are kept and percent-encoded as %28 and %29.
        QTest::newRow("bracketed phone") << "(86)139000001"
                                         << "/member/basic?phone=%2886%29139000001";
        QTest::newRow("17 digits") << "12345678901234567"
                                   << "/member/basic?memberCd=12345678901234567";
        // Unencoded, the "&" and "=" would split the query into further parameters; the space
        // becomes %20 and not "+".
        QTest::newRow("encoded") << "a&b=c d"
                                 << "/member/basic?memberCd=a%26b%3Dc%20d";
    }
    void memberLookupByPhoneOrCode() {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QCOMPARE(PaymentApi::memberPath(text), path);
    }

    void searchingShowsTheMemberAndMasksItsSecrets() {
        logic().showInputMemberDialog();
        logic().memberBackspace();  // on an empty input: nothing
        QCOMPARE(logic().inputText(), QString());
        for (const QString key : {"1", "", "3", "9", "0", "0", "0", "0", "0", "0", "0", "1", "9"}) {
            logic().memberKey(key);
        }
        logic().memberBackspace();
        QCOMPARE(logic().inputText(), QString("13900000001"));
        logic().searchMemberInfo(logic().inputText());
        QTRY_VERIFY(logic().memberFound());
        QCOMPARE(sent("GET /prod-api/member/basic?phone=13900000001"), 1);
        QCOMPARE(toast(), QString("搜索成功"));
        QCOMPARE(nav.toast().value("style").toString(), QString("success"));
        const QList<InfoRow> rows = logic().memberRows();
        QCOMPARE(rows.size(), 11);
        QCOMPARE(rows[0].key, QString("会员号："));
        QCOMPARE(rows[0].value, QString("10000001"));
        QCOMPARE(rows[4].value, QString("--"));  // no e-mail
        QCOMPARE(rows[8].value, QString("500"));
        QVERIFY(!log().contains("lp-10000001"));
        QVERIFY(!log().contains("pp-10000001"));
        QVERIFY(!log().contains("pk-10000001"));

        logic().searchMemberInfo("55555555");  // not found: the panel keeps the member
        QTRY_COMPARE(toast(), QString("会员不存在"));
        QCOMPARE(nav.toast().value("style").toString(), QString("fail"));
        QCOMPARE(logic().searchedMember().memberCd, std::optional<std::string>("10000001"));

        logic().closeMemberDialog();
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QVERIFY(!logic().memberFound());
        QCOMPARE(logic().inputText(), QString());
    }

    void balancePayments_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariant>("balanceCents");  // invalid: no stored-value account
        QTest::addColumn<int64_t>("price");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("short of the total") << "10000002" << QVariant(qint64(1000)) << int64_t(20) << false;
        QTest::newRow("exactly the total") << "10000002" << QVariant(qint64(2000)) << int64_t(20) << true;
        QTest::newRow("no balance, free order") << "VIP00003" << QVariant() << int64_t(0) << true;
        QTest::newRow("no balance") << "VIP00003" << QVariant() << int64_t(1) << false;
    }
    void balancePayments() {
        QFETCH(QString, member);
        QFETCH(QVariant, balanceCents);
        QFETCH(int64_t, price);
        QFETCH(bool, accepted);
        const auto demo = std::find_if(DemoData::members().begin(), DemoData::members().end(),
                                       [&](const DemoData::Member& m) { return member == m.memberCd; });
        store().addMember(
            "M1001", DemoData::member("M1001", *demo),
            balanceCents.isValid() ? std::optional<qint64>(balanceCents.toLongLong()) : std::nullopt);
        logic().addProduct(dish(504, price));
        QCoro::waitFor(logic().paymentBalance());
        const QString number = state().merOrderNo();
        QVERIFY(!number.isEmpty());
        QCOMPARE(nav.overlayKinds(), QStringList{"memberDialog"});
        logic().searchMemberInfo(member);
        QTRY_VERIFY(logic().memberFound());
        m_service->server->clearRequests();
        logic().payWithMember();
        QCOMPARE(logic().memberStrip().shown, true);  // attached either way
        if (!accepted) {
            QCOMPARE(toast(), QString("余额不足"));
            QCOMPARE(nav.overlayKinds(), QStringList{"memberDialog"});
            QTest::qWait(300);
            QVERIFY(m_service->server->requests().isEmpty());
            QCOMPARE(logic().memberStrip().name, QString::fromUtf8(demo->name));
            QCOMPARE(storedOrder(number).value("payStatus").toString(), QString("0003"));
            return;
        }
        QTRY_COMPARE(storedOrder(number).value("payStatus").toString(), QString("0000"));
        // Attached, paid, then read back before it is called paid.
        QTRY_COMPARE(m_service->server->requests(),
                     (QStringList{"POST /prod-api/order/updateMemberCd/" + number, "POST /prod-api/payment",
                                  "GET /prod-api/order/" + number}));
        const Json attach = Json::parse(m_service->server->requestBodies().first().toStdString());
        QCOMPARE(QString::fromStdString(attach["loginPwd"].get<std::string>()),
                 "lp-" + member);  // sent as is
        const Json pay = Json::parse(m_service->server->requestBodies()[1].toStdString());
        QCOMPARE(QString::fromStdString(pay.dump()),
                 QString(R"({"merOrderNo":"%1","payType":"TX7700","amount":"%2"})").arg(number).arg(price));
        QTRY_COMPARE(nav.snackBar().value("message").toString(), QString("余额支付"));
        QCOMPARE(nav.snackBar().value("title").toString(), QString("支付成功"));
        QCOMPARE(state().cartList().count(), 0);
        QVERIFY(!logic().memberStrip().shown);  // detached after paying
        QVERIFY(!log().contains("lp-" + member));
        waitForTicket(number);
        const auto stored = store().member("M1001", member, false);
        if (balanceCents.isValid()) {
            QCOMPARE(stored->value("moneyBalance").toDouble(),
                     (balanceCents.toLongLong() - price * 100) / 100.0);
        } else {
            QVERIFY(stored->value("moneyBalance").isNull());  // still no stored-value account
        }
    }

    void theCameraPaysWithItsCode_data() {
        QTest::addColumn<bool>("withCode");
        QTest::newRow("a code in the picture") << true;
        QTest::newRow("left without a code") << false;
    }
    void theCameraPaysWithItsCode() {
        QFETCH(bool, withCode);
        const QString code = "1000000000000009";
        // The factory has to be in place before the scanner is built. It captures locals of this
        // test by reference, which is why it is taken out again at the end.
        QrcodeScannerLogic::setSourceFactory([&] {
            return std::make_unique<ImageFrameSource>(withCode ? testing::qrPicture(code) : QImage());
        });
        openPayPopup();
        m_service->server->clearRequests();
        logic().scanWithCamera();
        QCOMPARE(nav.currentRoute(), QString("/qrcodeScanner"));
        QrcodeScannerLogic scanner;
        // The scanner is built by hand here, so it must be told which route entry it belongs to;
        // with a code found, scanOnce() leaves that page.
        scanner.setProperty("routeId", nav.topEntry().id);
        QVERIFY(scanner.cameraAvailable());
        scanner.scanOnce();
        if (withCode) {
            QCOMPARE(nav.currentRoute(), QString("/layout"));
            QTRY_COMPARE(sent("POST /prod-api/payment"), 1);
            QVERIFY(m_service->server->requestBodies().last().contains(code.toUtf8()));
            QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 5000);
        } else {
            QCOMPARE(nav.currentRoute(), QString("/qrcodeScanner"));
            nav.back();
            QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
            // Leaving the camera page without a code brings back the open popup, and even after
            // the input's quiet time nothing is sent.
            QTest::qWait(1200);
            QCOMPARE(sent("POST /prod-api/payment"), 0);
        }
        QrcodeScannerLogic::setSourceFactory({});
    }

    // Last: a code paid through a scanner's keystrokes and a member found by the phone typed on the keys
    // leave neither in the clear, nor any other code, phone or name of the run; each line keeps its mask.
    void theFilesHoldNoCodePhoneOrName() {
        openPayPopup();
        const QString code = "1098765432104321";
        for (qsizetype n = 1; n <= code.size(); ++n) {
            logic().payCodeEdited(code.left(n));  // one edit per character, as a hand scanner types
        }
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 5000);
        QCoro::waitFor(logic().leavePayPopup());
        logic().showInputMemberDialog();
        for (const QChar digit : QString("13900000001")) {
            logic().memberKey(QString(digit));
        }
        logic().searchMemberInfo(logic().inputText());
        QTRY_VERIFY(logic().memberFound());
        logic().closeMemberDialog();

        const QString text = log();
        QVERIFY(text.contains("执行动作: 付款码为 10**********4321"));
        QVERIFY(text.contains("searchMemberInfo:139****0001"));
        QVERIFY(text.contains("/member/basic?phone=139****0001 result -> "));
        QVERIFY(text.contains(R"("phone":"139****0001")"));
        QVERIFY(text.contains(R"("memberName":"张*")"));
        static const QRegularExpression typed("文本变更: (\\S*)");
        for (auto it = typed.globalMatch(text); it.hasNext();) {
            const QString shown = it.next().captured(1);
            QVERIFY2(!shown.mid(2).contains(QRegularExpression("[0-9]")), "a typed code shows its tail");
        }
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }

private:
    QString storedOrderNumberOfLastCreate() {
        // The number the service gave the last created order is the one the cash payment sent.
        const QList<QByteArray>& bodies = m_service->server->requestBodies();
        const QStringList& requests = m_service->server->requests();
        for (qsizetype i = requests.size() - 1; i >= 0; --i) {
            if (requests[i] == "POST /prod-api/order/payOutLine") {
                return QString::fromStdString(
                    Json::parse(bodies[i].toStdString())["merOrderNo"].get<std::string>());
            }
        }
        return {};
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so its moc output has to
// be included here, after the class.
PLATTIX_TEST_MAIN(PaymentTest)
#include "tst_payment.moc"
