#include "PreferencesFixture.h"
#include "ServiceFixture.h"
#include "ViewFixture.h"
#include "flows/Cart.h"
#include "flows/MemberLookup.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "utils/SpUtil.h"

#include <QCoroTask>

// The table floor and a table's order view through their real views, against the stand-in service.
class DineinViewTest : public testing::ViewTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Built in initTestCase() once prepare() has been given the directory, and destroyed before
    // m_dir because it is declared after it.
    std::unique_ptr<testing::ServiceFixture> m_service;

    // Sets the login logic's fields instead of typing, then waits for the route, the running
    // loads, the floor and the last overlay in turn, so that the caller's first tap meets a
    // settled page. By default a failed QTRY leaves this helper and not the case that called it.
    void signIn(const QString& user) {
        LoginLogic& login = Registry::instance().get<LoginLogic>();
        login.setUserName(user);
        login.setPassword(testing::kDemoPassword);
        login.login();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QTRY_COMPARE(Registry::instance().get<LoadingLogic>().loadsRunning(), 0);
        QTRY_VERIFY(showing("dineinPage"));
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
    }

    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    // The tile of a table on the floor as shown now.
    QString tileOf(const std::string& tableName) {
        // A tile is named after its place in the displayed list, not after the table. If A1 and A2
        // are shown first, A2 is tableTile_1. The place shifts with the area and status filters,
        // so look it up again after a change. An empty result means that the table is not in the
        // list.
        const auto& shown = layout().displayTableList().items();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].tableName == tableName) {
                return "tableTile_" + QString::number(i);
            }
        }
        return QString();
    }
    // Taps a table's tile once the grid shows it.
    void tapTile(const std::string& tableName) {
        // The macro evaluates its expression on each try, so tileOf() is asked again and follows a
        // list that is still being filled.
        QTRY_VERIFY(showing(tileOf(tableName)));
        tap(tileOf(tableName));
    }

private Q_SLOTS:
    void initTestCase() {
        testing::ViewFixture::prepare(m_dir, "PlattixDineinViewTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
    }

    void init() {
        m_window = m_view.start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
    }

    // The token is removed and the preferences are settled before the view stops, so the next
    // start finds no session and opens at /login, as init() expects. The window pointer is cleared
    // because it came from the stopped view.
    void cleanup() {
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        m_view.stop();
        m_window = nullptr;
    }

    // The floor's dialogs lie inside the window (also run in a real X window).
    void dialogsLieInsideTheWindow() {
        signIn("table");
        // C1 is free and C2 is already taken but has no dishes yet, so the same tap leads to two
        // different dialogs.
        tapTile("C1");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"openTable"});
        // The positions are measured next, so the dialog must have finished moving.
        QTest::qWait(200);
        allInside({"openTableDialog", "openTablePerson_1", "openTablePerson_15", "openTableStepper",
                   "deactivateTable", "openTableConfirm", "openTableClose"});
        shot("dinein-open-table");
        tap("openTableClose");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        tapTile("C2");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"waitingTable"});
        allInside({"waitingTableDialog", "offTable", "waitingAddDishes", "waitingTableClose"});
        shot("dinein-waiting-table");
    }

    // The checkout from a table's order view: a rate, a fixed amount, a member, cash.
    void checkoutFromTheOrderView() {
        signIn("table");
        // A2 has guests with an order, so its tile opens the order view and no dialog.
        tapTile("A2");
        QTRY_COMPARE(nav.currentRoute(), QString("/dineinOrder"));
        QTRY_VERIFY(enabled("dineinCheckout"));
        tap("dineinCheckout");
        QTRY_COMPARE(nav.currentRoute(), QString("/checkout"));
        QTRY_VERIFY(showing("checkoutPay"));
        shot("checkout");

        tap("discountRate");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"discountRate"});
        QTest::qWait(200);
        allInside({"discountRateDialog", "rate_0", "rate_5", "discountRateClose"});
        shot("checkout-rate");
        tap("rate_1");  // 9折
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        // The controller is fetched by name as a plain QObject, so the case reaches it through
        // properties and invokable methods.
        QObject* logic = Shell().registered("CheckoutController");
        // The chosen rate is still being sent when its dialog closes. The next change to the order
        // waits until that is over.
        QTRY_VERIFY(!logic->property("sending").toBool());

        tap("fixedAmount");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        QTRY_VERIFY(showing("dialogInput"));
        QQuickItem* input = item("dialogInput");
        // Key events go to the item with the focus, and focus needs an active window. Typing
        // before both are there would lose digits.
        m_window->requestActivate();
        QTRY_VERIFY(input->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_1);
        QTest::keyClick(m_window, Qt::Key_0);
        QTRY_COMPARE(input->property("text").toString(), QString("10"));
        allInside({"dialogInput", "dialogAction_0", "dialogAction_1"});
        shot("checkout-fixed-amount");
        tap("dialogAction_1");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        // The fixed amount replaces the discounted sum and is not taken off it: entering 10 leaves
        // ￥10 to pay.
        QTRY_COMPARE(item("checkoutOrderAmt")->property("text").toString(), QString("￥10"));
        QTRY_VERIFY(!logic->property("sending").toBool());

        tap("checkoutMember");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"memberDialog"});
        QMetaObject::invokeMethod(logic, "searchMemberInfo", Q_ARG(QString, "13900000001"));
        // The order naming its number and the lookup reporting a member are waited for separately,
        // since the pay action below needs the search to have finished.
        QTRY_VERIFY(layout().currentOrder().merOrderNo.has_value());
        QTRY_VERIFY(logic->property("member").value<MemberLookup*>()->memberFound());
        // Sends the action to the top overlay directly, in place of a tap on its button.
        nav.act(nav.topOverlay(), "pay");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        QTRY_VERIFY(showing("clearMember"));
        shot("checkout-member");

        tap("payWay_cash");
        tap("checkoutPay");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        tap("dialogAction_1");
        QTRY_COMPARE(toast(), QString("付款成功"));
        // A paid order must not be paid twice, so the button stays visible with the paid amount
        // but is disabled.
        QTRY_VERIFY(!enabled("checkoutPay"));
        QCOMPARE(item("checkoutPay")->property("text").toString(), QString("已支付 ￥10"));
        shot("checkout-paid");
    }

    // From a free table to its order, a dish taken back, and the table free again.
    void aTableFromOpeningToFree() {
        signIn("table");
        shot("dinein-floor");
        QTRY_VERIFY(showing(tileOf("A2")));
        QCOMPARE(item(tileOf("A2"))->property("statusText").toString(), QString("用餐中"));

        // An area and a status tab.
        tap("dineinArea_1");
        tap("dineinTab_1");
        // Without a row in the list the loop below would pass and prove nothing.
        QTRY_VERIFY(layout().displayTableList().count() > 0);
        for (const TableStatus& t : layout().displayTableList().items()) {
            // A table without a status becomes an empty text and fails the comparison.
            QCOMPARE(t.tableStatus.value_or(""), std::string("EMPTY"));
        }
        shot("dinein-floor-area-free");
        // Leaves the tab of free tables before C1 is looked up, since C1 will not stay free.
        tap("dineinTab_0");
        tap("dineinArea_3");  // the terrace, where C1 is

        // Open C1 for three.
        tapTile("C1");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"openTable"});
        QTest::qWait(200);  // the dialog has settled where it is drawn
        tap("openTablePerson_3");
        QTRY_COMPARE(Registry::instance().get<DineinState>().personNum(), 3);
        tap("openTableConfirm");
        QTRY_COMPARE(nav.currentRoute(), QString("/snake"));
        QTRY_VERIFY(showing("placeOrderButton"));
        SnakeLogic& snake = Registry::instance().get<SnakeLogic>();
        int added = 0;
        // Takes the first two goods that go into the cart without a choice dialog. The count
        // compared after the loop catches a goods list with fewer than two of them.
        for (const Product& product : layout().goodsList().items()) {
            if (added < 2 && Cart::addsDirectly(product)) {
                snake.addProduct(product);
                ++added;
            }
        }
        QCOMPARE(added, 2);
        shot("dinein-first-dishes");
        tap("placeOrderButton");
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        nav.closeSnackBar();

        // Its order view.
        QTRY_COMPARE(item(tileOf("C1")) ? item(tileOf("C1"))->property("statusText").toString() : QString(),
                     QString("用餐中"));
        tapTile("C1");
        QTRY_COMPARE(nav.currentRoute(), QString("/dineinOrder"));
        QTRY_VERIFY(showing("dineinOrderLines"));
        QTRY_VERIFY(showing("orderHeading_0"));
        QCOMPARE(item("orderHeading_0")->property("text").toString(), QString("首次落单"));
        QTRY_COMPARE(item("panelGuests")->property("text").toString(),
                     QString("3"));  // once the route is read
        QVERIFY(enabled("dineinCheckout"));
        shot("dinein-order");

        // "加菜" and back.
        tap("dineinAddGoods");
        QTRY_COMPARE(nav.currentRoute(), QString("/snake"));
        // The same page opens in another mode: for a table that has ordered it offers
        // addGoodsButton, where the first order had placeOrderButton.
        QTRY_VERIFY(showing("addGoodsButton"));
        tap("snakeBack");
        QTRY_COMPARE(nav.currentRoute(), QString("/dineinOrder"));

        // One dish back.
        tap("minusLine_1");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        QTRY_VERIFY(showing("dialogStepper"));
        allInside({"dialogStepper", "dialogAction_0", "dialogAction_1"});
        shot("dinein-dish-return");
        tap("dialogAction_1");
        // The toast reports the order being read again after the return, so the view is up to date
        // before the reprint.
        QTRY_COMPARE(toast(), QString("刷新成功"));
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});

        tap("kitchenReprint");
        QTRY_COMPARE(toast(), QString("补打成功"));

        tap("freeTable");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        tap("dialogAction_1");
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        // item() may find nothing while the floor is being rebuilt. The empty text then keeps the
        // wait going instead of reading a property through null.
        QTRY_COMPARE(item(tileOf("C1")) ? item(tileOf("C1"))->property("statusText").toString() : QString(),
                     QString("空闲"));
        shot("dinein-floor-after");
    }

    // Last: after the walk, the program's log, settings and saved cart hold none of the secrets used.
    void leavesNoSecrets() {
        // QTest runs slots in the order of their declaration, so the files hold what the cases
        // above wrote. Comparing with an empty list makes a failure print the first hit.
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }
};

PLATTIX_TEST_MAIN(DineinViewTest)
#include "tst_dinein_view.moc"
