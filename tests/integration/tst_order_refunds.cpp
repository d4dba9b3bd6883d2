#include "CashierFixture.h"
#include "PrinterFixture.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "pages/order/RefundAmount.h"
#include "session/LayoutState.h"
#include "utils/TicketPrinter.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>

namespace {

// Whole refunds and refunds of one dish go to the same path and differ only in their bodies: the
// dish's has detailInd and sends refundMoney as a string.
const QString kRefundPath = "/prod-api/order/refund/refundTblOrderInfPartlyV2";

// In these tests "0000" marks a line as paid and "0005" as refunded. The count multiplies into
// goodsSumAmt, while goodsAmt stays the price of one portion.
QJsonObject line(int ind, const QString& name, double price, int count, const QString& payStatus = "0000") {
    return QJsonObject{{"ind", ind},
                       {"goodsName", name},
                       {"goodsAmt", price},
                       {"goodsSum", count},
                       {"goodsSumAmt", price * count},
                       {"payStatus", payStatus}};
}

// A counter order of store S1001, paid by code unless told otherwise.
QJsonObject order(const QString& number, const QJsonArray& lines, const QJsonValue& orderAmt,
                  const QString& payStatus = "0000", const QString& payType = "TX4558",
                  const QString& refundSta = "0") {
    QJsonObject o{{"merOrderNo", number},    {"orderWindDesc", ""},
                  {"ext3", "0001"},          {"createdTime", "20240310120000"},
                  {"payStatus", payStatus},  {"payType", payType},
                  {"refundSta", refundSta},  {"orderAmt", orderAmt},
                  {"orderSumAmt", orderAmt}, {"orderDetailList", lines}};
    // Only a paid order has a payment number. It is the order's number with "P" in front, so a
    // body that mixes up the two numbers fails its comparison.
    if (payStatus == "0000") {
        o.insert("payOrderNo", "P" + number);
        o.insert("payDate", "20240310");
        o.insert("payTime", "120500");
    }
    return o;
}

OrderInfFull full(const QJsonObject& json) {
    // What simdjson parses is valid only while its parser lives, so the order is built from it
    // before this function returns.
    simdjson::dom::parser parser;
    const std::string text = QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
    return OrderInfFull::fromJson(parser.parse(text));
}

}  // namespace

// The chosen order's panel, refunds after the numeric password, refund records and reprints, against the
// stand-in service.
class OrderRefundsTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();
    // Never reset, so each chosen order gets a number of its own, "R0001" first, even across the
    // rows of one data-driven test.
    int m_next = 0;
    std::unique_ptr<testing::TestPrinter> m_printer;

    OrderLogic& orders() { return Registry::instance().get<OrderLogic>(); }
    OrderState& orderState() { return Registry::instance().get<OrderState>(); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    ServiceServer& server() { return *m_service->server; }
    QString toast() const { return nav.toast().value("text").toString(); }
    QStringList sent(const QString& path) { return server().requests().filter(path); }
    // The service records paths and bodies in two lists with the same positions, so the index of a
    // matching request finds its body. The path may match anywhere in the recorded text, which
    // starts with the HTTP method.
    QList<QByteArray> bodiesOf(const QString& path) {
        QList<QByteArray> bodies;
        for (int i = 0; i < server().requests().size(); ++i) {
            if (server().requests()[i].contains(path)) {
                bodies.append(server().requestBodies()[i]);
            }
        }
        return bodies;
    }
    // Adds the order and makes it the chosen one, its detail loaded.
    QString choose(const QJsonArray& lines, const QJsonValue& orderAmt, const QString& payStatus = "0000",
                   const QString& payType = "TX4558", const QString& refundSta = "0") {
        const QString number = QString("R%1").arg(++m_next, 4, 10, QChar('0'));
        const QJsonObject record = order(number, lines, orderAmt, payStatus, payType, refundSta);
        // The Qt Test macros leave a function with a plain return, which one that returns a
        // QString cannot do, so the check runs in a lambda. When it fails, the test is marked as
        // failed but choose() carries on.
        [&] { QVERIFY(server().store().addOrder("S1001", number, "20240310120000", record)); }();
        // The list's row: the same order without its lines.
        QJsonObject row = record;
        row.insert("orderDetailList", QJsonArray{});
        simdjson::dom::parser parser;
        const std::string text = QJsonDocument(row).toJson(QJsonDocument::Compact).toStdString();
        orderState().setSelectedOrder(OrderInf::fromJson(parser.parse(text)));
        // The detail is loaded from the service as the app would do it, and the row selected above
        // has no lines, so the lines under test can only come from this answer.
        QCoro::waitFor(orders().fetchOrderDetail(number));
        [&] { QCOMPARE(orderState().detailOrderNo(), number); }();
        // Drops the requests made while choosing, so tests can count their own from zero.
        server().clearRequests();
        return number;
    }
    // Types the numeric password into the open keypad.
    void typePassword(int pad, const QString& digits = "123456") {
        // There is no confirming key: the keypad goes ahead by itself after the last digit.
        for (const QChar digit : digits) {
            nav.act(pad, "key", QString(digit));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixRefundsTest");
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        m_cashier->signInAndLoad("snake");
        nav.replaceAll("/layout");
        // Without a working CUPS m_printer stays null; the tests still run and only the printed
        // ticket in reprints is skipped.
        if (m_cups.ready()) {
            m_printer = std::make_unique<testing::TestPrinter>(m_cups);
        }
    }

    void cleanupTestCase() { m_printer.reset(); }

    void init() {
        nav.setTimeScale(1);  // toasts stay long enough to be read
        // A toast left by the previous test could otherwise satisfy a check for the same text,
        // such as "退款成功". Faults stay set until cleared, and refundRecords and reprints both end
        // with one in place.
        nav.dismissToast(nav.toast().value("id").toInt());
        m_service->clearFaults();
        server().clearRequests();
    }

    // Runs after a failed test as well. Several tests expect topOverlay() to be 0 or their own
    // dialog, so nothing may stay open.
    void cleanup() {
        while (nav.topOverlay() != 0) {
            nav.close(nav.topOverlay());
        }
    }

    void dishShare_data() {
        QTest::addColumn<QString>("lines");  // price×count, …
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");  // the amount's text, or the message
        // A dish's share is the amount paid × its price × portions ÷ the sum over all lines: 18 ×
        // 12.5 ÷ 20 = 11.25, and 25 × 10 ÷ 30 is rounded to 8.33. In "portions count" the sum is
        // 10 × 3 + 10 = 40, which gives 10.0; without the portions it would be 20. A bad price in
        // one line spoils the sum and so fails the refund of another, and a sum of 0 cannot be
        // divided by.
        QTest::newRow("12.5 of 20, paid 18") << "12.5x1,7.5x1" << 18.0 << 0 << "11.25";
        QTest::newRow("10 of 30, paid 25") << "10x1,20x1" << 25.0 << 0 << "8.33";
        QTest::newRow("10 of 30, paid 30") << "10x1,20x1" << 30.0 << 0 << "10.0";
        QTest::newRow("portions count") << "10x3,10x1" << 40.0 << 1 << "10.0";
        QTest::newRow("a price that is no number") << "abcx1,10x1" << 20.0 << 1 << "菜品金额有误";
        QTest::newRow("nothing to share") << "0x1,0x1" << 0.0 << 0 << "无法计算退款金额";
    }

    void dishShare() {
        QFETCH(QString, lines);
        QFETCH(double, paid);
        QFETCH(int, line);
        QFETCH(QString, expected);
        OrderInfFull order;
        order.orderAmt = Num::ofReal(paid);
        std::vector<OrderDetailList> list;
        for (const QString& part : lines.split(',')) {
            OrderDetailList l;
            // The price stays text, as in the order itself, so "abc" reaches the calculation; only
            // the count is turned into a number.
            l.goodsAmt = part.section('x', 0, 0).toStdString();
            l.goodsSum = Num::ofInt(part.section('x', 1).toInt());
            list.push_back(l);
        }
        order.orderDetailList = list;
        const DishRefund refund = RefundAmount::dishRefund(order, size_t(line));
        // One column serves both outcomes, since a refund without an error has a text and one with
        // an error is judged by its message.
        QCOMPARE(refund.error.isEmpty() ? refund.text : refund.error, expected);
    }

    void panelFollowsTheOrder_data() {
        QTest::addColumn<QString>("payStatus");
        QTest::addColumn<QString>("payType");
        QTest::addColumn<QString>("refundSta");
        QTest::addColumn<QString>("buttons");  // checkout, refund all, balance, records(+enabled)
        QTest::newRow("unpaid") << "0003"
                                << ""
                                << "0"
                                << "checkout";
        QTest::newRow("paid") << "0000"
                              << "TX4558"
                              << "0"
                              << "refundAll";
        QTest::newRow("paid from the balance") << "0000"
                                               << "TX7700"
                                               << "0"
                                               << "balance";
        QTest::newRow("partly refunded") << "0000"
                                         << "TX4558"
                                         << "0010"
                                         << "refundAll records enabled";
        QTest::newRow("cash, fully refunded") << "0000"
                                              << "TX6666"
                                              << "0005"
                                              << "records enabled";
    }

    void panelFollowsTheOrder() {
        QFETCH(QString, payStatus);
        QFETCH(QString, payType);
        QFETCH(QString, refundSta);
        QFETCH(QString, buttons);
        // The second line is already refunded in every row, whatever the order's own status, so
        // the checks on it below hold for all of them. The order's status only decides about the
        // first line.
        choose(QJsonArray{line(1, "面", 10, 1), line(2, "饭", 10, 2, "0005")}, 30, payStatus, payType,
               refundSta);
        QStringList shown;
        // The names are joined in this order, so the expected strings have to list them the same
        // way. "enabled" is added only while the records button is shown.
        const std::pair<const char*, bool> flags[] = {
            {"checkout", orders().canCheckout()},
            {"refundAll", orders().canRefundAll()},
            {"balance", orders().paidByBalance()},
            {"records", orders().showRefundRecords()},
            {"enabled", orders().refundRecordsEnabled() && orders().showRefundRecords()}};
        for (const auto& [name, on] : flags) {
            if (on) {
                shown << name;
            }
        }
        QCOMPARE(shown.join(' '), buttons);
        // Counts lines, not portions, which would be 1 + 2 = 3.
        QCOMPARE(orders().lineCountText(), QString("菜品列表x2"));
        ListModel& lines = *orders().detailLinesModel();
        // Looks the role's number up by its name; a name the model does not have would give 0.
        const int refundable = lines.roleNames().key("refundable");
        const int refunded = lines.roleNames().key("refunded");
        QCOMPARE(lines.data(lines.index(1), refunded).toBool(), true);
        QCOMPARE(lines.data(lines.index(1), refundable).toBool(), false);
        // A paid order's dish can be refunded until the whole order is refunded. That includes an
        // order paid from the balance, although canRefundAll() is false there.
        QCOMPARE(lines.data(lines.index(0), refundable).toBool(), payStatus == "0000" && refundSta != "0005");
        if (payStatus == "0000" && payType == "TX6666") {
            orders().showRefundList();  // cash, refunded in full: the order is the record
            QCOMPARE(nav.topProps().value("rows").toList().size(), 1);
            QVERIFY(sent("/refund/list").isEmpty());
        }
    }

    void panelTexts() {
        // An order without number, amounts or lines: the panel falls back to fixed texts and 0, an
        // empty discount also counts as 0, and the table text comes from ext3.
        QJsonObject bare{{"payStatus", "0003"}, {"ext3", "0042"}, {"discountAmt", ""}};
        orderState().setSelectedOrderDetail(full(bare));
        QCOMPARE(orders().detailNumberText(), QString("未知订单号"));
        QCOMPARE(orders().detailTableText(), QString("0042"));
        QCOMPARE(orders().lineCountText(), QString("菜品列表x0"));
        QCOMPARE(orders().orderSumText(), QString("订单总额:￥0"));
        QCOMPARE(orders().discountText(), QString("优惠金额:￥0"));
        orders().copyOrderNumber();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("未知订单号"));
        QCOMPARE(toast(), QString("订单号已复制"));
        // 0 means that no dialog was opened; an order without lines is turned away with a toast
        // before any index is used.
        QCOMPARE(orders().refundGoodsDetail(0), 0);
        QCOMPARE(toast(), QString("该订单无菜品"));
        // A named variant shows its name, an object without skuName counts as a set meal, and text
        // that is an array or empty gives no tag.
        const std::pair<const char*, const char*> skus[] = {
            {"{\"skuName\":\"大份\"}", "大份"}, {"{\"price\":1}", "套餐"}, {"[1]", ""}, {"", ""}};
        for (const auto& [text, tag] : skus) {
            QCOMPARE(OrderLogic::skuTag(std::string(text)), QString(tag));
        }
    }

    void wholeRefundBodyAndOutcome_data() {
        QTest::addColumn<QJsonValue>("paid");
        QTest::addColumn<QString>("money");
        // The amount goes out as it was paid: an integer 18 must not become 18.0 in the body.
        QTest::newRow("18 stays 18") << QJsonValue(18) << "18";
        QTest::newRow("18.5") << QJsonValue(18.5) << "18.5";
    }

    void wholeRefundBodyAndOutcome() {
        QFETCH(QJsonValue, paid);
        QFETCH(QString, money);
        const QString number = choose(QJsonArray{line(1, "面", paid.toDouble(), 1)}, paid);
        const int pad = orders().refundCheck();
        QVERIFY(pad != 0);
        // While the keypad is open a second call returns 0 and opens nothing, so an impatient
        // click cannot lead to two refunds.
        QCOMPARE(orders().refundCheck(), 0);  // one prompt at a time
        typePassword(pad);
        QTRY_COMPARE(toast(), QString("退款成功"));
        QVERIFY(!nav.isOpen(pad));
        QCOMPARE(nav.topOverlay(), 0);
        const QList<QByteArray> bodies = bodiesOf(kRefundPath);
        QCOMPARE(bodies.size(), 1);
        // Compared byte by byte, so the order of the keys and the way the amount is written are
        // part of the check.
        QCOMPARE(bodies.first(), QByteArray("{\"payOrderNo\":\"P" + number.toUtf8() + "\",\"refundMoney\":" +
                                            money.toUtf8() + ",\"merOrderNo\":\"" + number.toUtf8() + "\"}"));
        QTRY_VERIFY(!sent("/prod-api/order/list").isEmpty());  // the list follows
        // A whole refund leaves the order at "0005", the status under which the panel offers no
        // further refund.
        QCOMPARE(server().store().order("S1001", number)->value("refundSta").toString(), QString("0005"));
    }

    void dishRefund() {
        const QString number = choose(QJsonArray{line(1, "红烧肉", 12.5, 1), line(2, "米饭", 7.5, 1)}, 18);
        const int dialog = orders().refundGoodsDetail(0);
        QVERIFY(dialog != 0);
        QVERIFY(server().requests().isEmpty());
        QCOMPARE(nav.propsOf(dialog).value("title").toString(), QString("退【 红烧肉 】1份"));
        // 18 × 12.5 ÷ 20: the customer paid 18 for dishes worth 20, so this one gives back less
        // than its price.
        QCOMPARE(nav.propsOf(dialog).value("amount").toString(), QString("11.25"));
        // A failure keeps the dialog for another try.
        m_service->fault(kRefundPath, "status", 500, "{\"code\":500,\"message\":\"系统繁忙\"}");
        nav.act(dialog, "confirm");
        typePassword(nav.topOverlay());
        QTRY_COMPARE(toast(), QString("系统繁忙"));
        QVERIFY(nav.isOpen(dialog));
        QCOMPARE(nav.topOverlay(), dialog);
        m_service->clearFaults();
        // Forgets the failed attempt, so the single body expected below is that of the second try.
        server().clearRequests();
        // A second "确认退款" while the keypad is open asks nothing more.
        nav.act(dialog, "confirm");
        const int pad = nav.topOverlay();
        nav.act(dialog, "confirm");
        QCOMPARE(nav.topOverlay(), pad);
        typePassword(pad);
        QTRY_VERIFY(!nav.isOpen(dialog));
        QCOMPARE(toast(), QString("退款成功"));
        // detailInd is the line's own ind, 1, not its position 0 in the list. The amount is sent
        // as the string the dialog showed.
        QCOMPARE(bodiesOf(kRefundPath),
                 QList<QByteArray>{"{\"merOrderNo\":\"" + number.toUtf8() + "\",\"payOrderNo\":\"P" +
                                   number.toUtf8() + "\",\"refundMoney\":\"11.25\",\"detailInd\":1}"});
        // The detail comes again and says so.
        QTRY_VERIFY(orders()
                        .detailLinesModel()
                        ->data(orders().detailLinesModel()->index(0),
                               orders().detailLinesModel()->roleNames().key("refunded"))
                        .toBool());
        QCOMPARE(orders().refundGoodsDetail(0), 0);
        QCOMPARE(toast(), QString("该菜品已退款"));
    }

    void refundRecords() {
        const QString number = choose(QJsonArray{line(1, "面", 10, 1), line(2, "饭", 10, 1)}, 20);
        QVERIFY(server().store().order("S1001", number));
        // Refunds one dish first, so the service has a record to list: 20 × 10 ÷ 20 = 10, the
        // amount checked below.
        const int dialog = orders().refundGoodsDetail(0);
        nav.act(dialog, "confirm");
        typePassword(nav.topOverlay());
        QTRY_VERIFY(!nav.isOpen(dialog));
        server().clearRequests();
        orders().showRefundList();
        QTRY_COMPARE(nav.topProps().value("title").toString(), QString("退款流水"));
        const QVariantList rows = nav.topProps().value("rows").toList();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toMap().value("amount").toString(), QString("￥10"));
        QVERIFY(rows[0].toMap().value("title").toString().startsWith("退款时间："));
        // Despite its name, oriMerOrderNo carries the payment number with the "P".
        QCOMPARE(bodiesOf("/refund/list"),
                 QList<QByteArray>{"{\"oriMerOrderNo\":\"P" + number.toUtf8() + "\"}"});
        nav.close(nav.topOverlay());
        // A failure closes "获取中" and says why; an answer after "取消" shows nothing.
        m_service->fault("/prod-api/order/refund/list", "status", 500,
                         "{\"code\":500,\"message\":\"系统繁忙\"}");
        orders().showRefundList();
        QTRY_COMPARE(toast(), QString("系统繁忙"));
        QCOMPARE(nav.topOverlay(), 0);
        m_service->fault("/prod-api/order/refund/list", "delay", 200, {}, 300);
        orders().showRefundList();
        QCOMPARE(nav.topProps().value("text").toString(), QString("获取中"));
        nav.act(nav.topOverlay(), "cancel");
        // Waits longer than the delayed answer takes, so the check that follows runs after it has
        // arrived and been ignored.
        QTest::qWait(500);
        QCOMPARE(nav.topOverlay(), 0);
    }

    void noPasswordLeadsToTheSettings() {
        choose(QJsonArray{line(1, "面", 10, 1)}, 10);
        UserInfo user = layout().userInfo();
        // The password check reads ext5 of the signed-in user, who is shared by all tests, so the
        // untouched copy is put back below.
        const UserInfo kept = user;
        user.ext5 = std::nullopt;
        layout().setUserInfo(user);
        Registry::instance().get<LayoutLogic>().judgeMenu();
        layout().setMenuIndex(1);
        QCOMPARE(orders().refundCheck(), 0);
        QCOMPARE(toast(), QString("请设置数字密码"));
        QVERIFY(layout().shows(PageKind::settings));
        layout().setUserInfo(kept);
        // Without a password the refund stops before anything reaches the service.
        QVERIFY(server().requests().isEmpty());
    }

    void reprints() {
        const QString number = choose(QJsonArray{line(1, "面", 12, 2)}, 24);
        orders().reprintCloudOrder();
        QTRY_COMPARE(toast(), QString("补打成功"));
        QCOMPARE(sent("/reprint/"), QStringList{"POST /prod-api/order/reprint/" + number});
        QVERIFY(bodiesOf("/reprint/").first().isEmpty());
        m_service->fault("/prod-api/order/reprint/" + number, "status", 500,
                         "{\"code\":500,\"message\":\"打印机离线\"}");
        orders().reprintCloudOrder();
        QTRY_COMPARE(toast(), QString("打印机离线"));
        // The counter's ticket: prices as reals, the panel's variant name.
        OrderInfFull detail = orderState().selectedOrderDetail();
        (*detail.orderDetailList)[0].goodsSuk = "{\"skuName\":\"大份\"}";
        // The variant was set on a copy of the detail, so the selected order stays as the service
        // sent it. The ticket takes goodsSuk over as goodsSukVO and writes the price 12 as "12.0".
        const OrderInf ticket = OrderLogic::ticketOrder(detail);
        QCOMPARE((*ticket.orderDetailList)[0].goodsAmt, std::string("12.0"));
        QCOMPARE((*ticket.orderDetailList)[0].goodsSum, 2.0);
        QCOMPARE((*ticket.orderDetailList)[0].goodsSukVO,
                 std::optional<std::string>("{\"skuName\":\"大份\"}"));
        QCOMPARE(ticket.merOrderNo, detail.merOrderNo);
        // The cloud reprint and the ticket's content have been checked by now; only the part that
        // needs a printer is skipped.
        if (!m_printer) {
            QSKIP("no CUPS here");
        }
        // "前台补打": the counter printer gets exactly that ticket.
        m_printer->received().clear();
        orders().printFront();
        // Built from the selected order again, not from the changed copy above, because that is
        // the order printFront prints.
        const QByteArray expected = TicketPrinter::generateTicket(
            OrderLogic::ticketOrder(orderState().selectedOrderDetail()), layout().nickName());
        // Bytes arrive in pieces, so it waits for the full length first. The short pause after
        // that lets surplus output arrive too, which the exact comparison would then catch.
        QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().size() >= expected.size(), 20000);
        QTest::qWait(200);
        QCOMPARE(m_printer->received(), expected);
    }

    void anUnpaidOrderGoesToTheCheckout() {
        const QString number = choose(QJsonArray{line(1, "面", 10, 1)}, 10, "0003", "");
        QVERIFY(orders().canCheckout());
        orders().checkout();
        QCOMPARE(nav.currentRoute(), QString("/checkout"));
        // The checkout works on the session's current order, so the chosen one has to be handed
        // over there and not only selected in the order list.
        QCOMPARE(layout().currentOrder().merOrderNo, std::optional<std::string>(number.toStdString()));
        nav.replaceAll("/layout");
    }
};

QTEST_MAIN(OrderRefundsTest)
#include "tst_order_refunds.moc"
