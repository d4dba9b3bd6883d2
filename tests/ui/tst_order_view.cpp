/*
 * Drives the order page from sign-in to refund and paging, checking what the window shows as well
 * as the state behind it. initTestCase() seeds the service once with 21 orders on a single past
 * day. init() and cleanup() then start and stop a fresh view around each test. The service and its
 * orders outlive those restarts, so the refund made in refundAPaidOrder() is still in place when
 * walkThroughTheHistory() runs. Qt Test runs the slots in the order they are declared, and the
 * secrets check has to stay last.
 */
#include "PreferencesFixture.h"
#include "ServiceFixture.h"
#include "ViewFixture.h"
#include "components/kit/BrnCalendar.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "session/LayoutState.h"
#include "utils/SpUtil.h"

// The order history through its real view, against the stand-in service.
class OrderViewTest : public testing::ViewTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first, while the directory it was given still
    // exists.
    std::unique_ptr<testing::ServiceFixture> m_service;

    // The visible item whose text is exactly this (the entries of an open menu have no names).
    static QQuickItem* withText(QQuickItem* root, const QString& text) {
        // The width test passes over items that count as visible but take up no room, since the
        // item found is meant to be tapped.
        if (root->isVisible() && root->property("text").toString() == text && root->width() > 0) {
            return root;
        }
        // Searches depth first, so a match near the front of the child list wins over later ones.
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = withText(child, text)) {
                return found;
            }
        }
        return nullptr;
    }
    // Counted from the current date, which keeps the seeded orders far outside the last seven days
    // that the page opens with.
    static QDate fixtureDay() { return QDate::currentDate().addDays(-100); }

    // Signs in through the logic instead of the login page's fields. It returns once the loads
    // have finished and the cashier page shows, so a caller can tap the menu at once.
    void signIn() {
        LoginLogic& login = Registry::instance().get<LoginLogic>();
        login.setUserName("snake");
        login.setPassword(testing::kDemoPassword);
        login.login();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QTRY_COMPARE(Registry::instance().get<LoadingLogic>().loadsRunning(), 0);
        QTRY_VERIFY(showing("snakePage"));
    }

    // Sends the digits to the pad as key actions, without tapping its keys. The overlay is looked
    // up again for each digit.
    void typePassword() {
        QTRY_VERIFY(nav.overlayKinds().contains("safePassword"));
        for (const QChar digit : QString("123456")) {
            nav.act(nav.topOverlay(), "key", QString(digit));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        testing::ViewFixture::prepare(m_dir, "PlattixOrderViewTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        // Orders of the counter store on a day of their own, 100 days back: 15 waiting for payment, 5 paid.
        const QString today = fixtureDay().toString("yyyyMMdd");
        // Order 1 is V001, created at 080100 with amount 21, and order 20 is V020 at 082000 with
        // amount 40. Each step of 100 moves the time on by one minute, which gives valid times
        // while i stays below 60. Orders 16 to 20 are the paid ones.
        for (int i = 1; i <= 20; ++i) {
            const QString number = QString("V%1").arg(i, 3, 10, QChar('0'));
            const QString created = today + QString("%1").arg(80000 + i * 100, 6, 10, QChar('0'));
            const bool paid = i > 15;
            // created is eight digits of date and six of time, so mid(8) leaves the time: "081600"
            // for order 16. Unpaid orders have empty payment fields.
            const QJsonObject order{{"merOrderNo", number},
                                    {"storeCd", "S1001"},
                                    {"proId", "HY1003"},
                                    {"orderWindDesc", ""},
                                    {"ext3", QString("%1").arg(i, 4, 10, QChar('0'))},
                                    {"createdTime", created},
                                    {"payStatus", paid ? "0000" : "0003"},
                                    {"payType", paid ? "TX4558" : ""},
                                    {"payDate", paid ? today : ""},
                                    {"payTime", paid ? created.mid(8) : ""},
                                    {"orderAmt", 20 + i},
                                    {"orderDetailList", QJsonArray{}}};
            QVERIFY(m_service->server->store().addOrder("S1001", number, created, order));
        }
        // A paid order with two dishes, to give back.
        const auto dish = [](int ind, const QString& name, double price) {
            // The price goes in both as text (goodsAmt) and as numbers (goodsOrgPrice,
            // goodsSumAmt). The order number is fixed to V100, so this helper fits that order
            // alone.
            return QJsonObject{{"ind", ind},
                               {"goodsInd", 10 + ind},
                               {"goodsName", name},
                               {"goodsAmt", QString::number(price)},
                               {"goodsOrgPrice", price},
                               {"goodsSum", 1},
                               {"goodsSumAmt", price},
                               {"goodsUnit", "份"},
                               {"discountAmt", "0"},
                               {"ext1", 1},
                               {"merCd", "M1001"},
                               {"merOrderNo", "V100"},
                               {"storeCd", "S1001"},
                               {"payStatus", "0000"}};
        };
        // Noon is later than the other twenty orders, the last of which is at 08:20. This puts
        // V100 in the first row of a list that runs newest first.
        const QString created = today + "120000";
        // The dishes add up to 12.5 + 7.5 = 20, and the discount of 2 leaves 18 paid. The refund
        // test depends on this ratio of 18 / 20, so changing a price or the discount changes the
        // amount it expects.
        const QJsonObject paid{
            {"merOrderNo", "V100"},
            {"orderWindDesc", ""},
            {"ext3", "0100"},
            {"createdTime", created},
            {"payStatus", "0000"},
            {"payType", "TX4558"},
            {"refundSta", "0"},
            {"payOrderNo", "PV100"},
            {"payDate", today},
            {"payTime", "120500"},
            {"orderAmt", 18},
            {"orderSumAmt", 20},
            {"discountAmt", 2},
            {"orderDetailList", QJsonArray{dish(1, "红烧肉", 12.5), dish(2, "米饭", 7.5)}}};
        QVERIFY(m_service->server->store().addOrder("S1001", "V100", created, paid));
    }

    // Runs before each test, so each one starts at the login page with nobody signed in.
    void init() {
        m_window = m_view.start();
        Navigator::instance().setTimeScale(1);
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
    }

    void cleanup() {
        // Removed before the view stops, because the next init() waits for the login page.
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        m_view.stop();
        m_window = nullptr;
    }

    // A paid order: copy its number, give back a dish, see the records, give back the rest, reprint.
    void refundAPaidOrder() {
        signIn();
        tap("menuItem_订单");
        QTRY_VERIFY(showing("orderPage"));
        OrderState& state = Registry::instance().get<OrderState>();
        // Sets the day directly in the state and reloads. Picking it on the calendar is covered by
        // walkThroughTheHistory().
        state.setPickedStart(fixtureDay());
        state.setPickedEnd(fixtureDay());
        Registry::instance().get<OrderLogic>().refreshFirstPage();
        // Twenty orders from the loop plus V100.
        QTRY_COMPARE(item("orderCountText")->property("text").toString(), QString("共21条记录"));
        QTRY_VERIFY(m_view.accessibleName("orderRow_0").startsWith("V100"));
        tap("orderRow_0");
        QTRY_VERIFY(showing("orderDetailNumber"));
        QTRY_VERIFY(showing("refundLine_0"));
        QVERIFY(showing("orderRefundAll"));
        QVERIFY(m_view.accessibleName("orderDetailCopy").contains("订单号：V100"));
        QVERIFY(m_view.accessibleName("refundLine_0").contains("点击退款"));
        tap("orderDetailCopy");
        QTRY_COMPARE(toast(), QString("订单号已复制"));
        shot("order-detail-paid");

        tap("refundLine_0");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"refundDish"});
        // The overlay is listed as soon as it opens. The pause lets the dialog reach its place
        // before its position is checked.
        QTest::qWait(200);
        // The discount is shared out over the dishes: 12.5 * 18 / 20 = 11.25, not the list price
        // of 12.5.
        QCOMPARE(item("refundDishAmount")->property("text").toString(), QString("11.25 元"));
        allInside({"refundDishDialog", "refundDishFormula", "refundDishField", "refundDishConfirm",
                   "refundDishClose"});
        QVERIFY(!m_view.accessibleName("refundDishClose").isEmpty());
        shot("order-refund-dish");
        tap("refundDishConfirm");
        typePassword();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        // The name refundLine_0 does not pass to the second dish, which is still there to be given
        // back below.
        QTRY_VERIFY(!showing("refundLine_0"));
        QTRY_VERIFY(showing("orderRefundRecords"));

        tap("orderRefundRecords");
        QTRY_VERIFY(showing("dialogRow_0"));
        QVERIFY(m_view.accessibleName("dialogRow_0").contains("￥11.25"));
        shot("order-refund-records");
        tap("dialogAction_0");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});

        // Gives back what the first refund left over. This test does not check the amount, only
        // the message.
        tap("orderRefundAll");
        typePassword();
        QTRY_COMPARE(toast(), QString("退款成功"));
        // Compared without waiting: the pad must already be closed by the time the success message
        // appears.
        QCOMPARE(nav.overlayKinds(), QStringList{});
        tap("orderReprintKitchen");
        QTRY_COMPARE(toast(), QString("补打成功"));
    }

    // From the quick cashier to the history: a filter, the next page, two days, an order.
    void walkThroughTheHistory() {
        signIn();

        tap("menuItem_订单");
        QTRY_VERIFY(showing("orderPage"));
        QTRY_VERIFY(showing("orderRow_0"));  // the demo store's last seven days
        QVERIFY(showing("orderDetailEmpty"));
        QVERIFY(m_view.accessibleName("orderDateBar").contains("条记录"));
        shot("order-list");

        // The fixture's day, picked on the calendar.
        tap("orderDateBar");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"orderDate"});
        QTest::qWait(200);
        // The dialog's own calendar model, taken from the overlay's properties. It is used to turn
        // dates into cell numbers, and only while the dialog is open.
        auto* calendar = qobject_cast<BrnCalendar*>(nav.topProps().value("calendar").value<QObject*>());
        // On failure the message lists the property names that the overlay does have.
        QVERIFY2(calendar, qPrintable(QVariant(nav.topProps()).toString() + nav.topProps().keys().join(",")));
        allInside({"orderDateDialog", "orderCalendar", "calendarPrev", "calendarNext", "calendarTitle",
                   "calendarDay_0", "calendarDay_41", "orderDateCancel", "orderDateConfirm"});
        // The grid has 42 cells, so it can also show days of the neighbouring months. Finding the
        // day is therefore not enough, and the loop goes on until the day's own month is the
        // current one. It pages backwards only, which suits a day in the past.
        while (calendar->indexOf(fixtureDay()) < 0 ||
               calendar->currentDate().month() != fixtureDay().month()) {
            tap("calendarPrev");
            QTest::qWait(50);
        }
        tap(QString("calendarDay_%1").arg(calendar->indexOf(fixtureDay())));
        // The first tap sets the start of the range and the second, on the same cell, sets its
        // end, giving a range of one day.
        tap(QString("calendarDay_%1").arg(calendar->indexOf(fixtureDay())));
        QTRY_COMPARE(Registry::instance().get<OrderState>().pickedEnd(), std::optional<QDate>(fixtureDay()));
        QVERIFY(m_view.accessibleName(QString("calendarDay_%1").arg(calendar->indexOf(fixtureDay())))
                    .contains(OrderLogic::dayText(fixtureDay())));
        shot("order-date-dialog");
        tap("orderDateConfirm");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        const QString day = OrderLogic::dayText(fixtureDay());
        QTRY_COMPARE(item("orderDateText")->property("text").toString(), day + " - " + day);
        // V100 was refunded by the test before this one but still counts, so the total stays at
        // 21.
        QTRY_COMPARE(item("orderCountText")->property("text").toString(), QString("共21条记录"));
        QTRY_VERIFY(m_view.accessibleName("orderRow_0").startsWith("V100 快餐 0100"));

        tap("payStatusMenu");
        QTest::qWait(300);
        // The open menu is reached through the button's popup property. Searching from its content
        // item keeps the same words elsewhere on the page from matching.
        QObject* menu = item("payStatusMenu")->property("popup").value<QObject*>();
        QVERIFY(menu && menu->property("opened").toBool());
        QQuickItem* waiting = withText(menu->property("contentItem").value<QQuickItem*>(), "待支付");
        QVERIFY(waiting);
        shot("order-filter-menu");
        testing::tap(m_window, waiting);
        // The code that initTestCase() gave to the fifteen unpaid orders.
        QTRY_COMPARE(Registry::instance().get<OrderLogic>().payStatus(), QString("0003"));
        QTRY_COMPARE(item("orderCountText")->property("text").toString(), QString("共15条记录"));

        tap("orderPagePlus");
        QTRY_COMPARE(Registry::instance().get<OrderState>().pageNum(), 2);
        // Fifteen orders at ten a page leave five for the second page.
        QTRY_COMPARE(item("orderRows")->property("count").toInt(), 5);
        QCOMPARE(item("orderPageNum")->property("text").toString(), QString("2"));
        tap("orderPagePlus");  // no third page: the stepper stays
        // Compared at once, because the refusal comes with the tap itself and the page number does
        // not change.
        QCOMPARE(toast(), QString("没有更多订单了~"));
        QCOMPARE(item("orderPageNum")->property("text").toString(), QString("2"));

        tap("orderRow_0");
        QTRY_VERIFY(showing("orderDetailNumber"));
        // Newest first, page one holds V015 to V006 and page two V005 to V001, so its first row is
        // V005.
        QCOMPARE(Registry::instance().get<OrderState>().selectedOrderNo(), QString("V005"));
        QCOMPARE(item("orderDetailNumber")->property("text").toString(), QString("订单号：V005"));
        QVERIFY(!showing("orderDetailEmpty"));
        shot("order-detail");
    }

    // Last: after the walk, the program's log, settings and saved cart hold none of the secrets used.
    void leavesNoSecrets() {
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the hits.
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }
};

QTEST_MAIN(OrderViewTest)
#include "tst_order_view.moc"
