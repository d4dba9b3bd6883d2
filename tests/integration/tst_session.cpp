#include "CashierFixture.h"
#include "Catalogue.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/login/LoginState.h"
#include "pages/order/OrderLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"

#include <QCoroTask>

namespace {

const Product kChicken = testing::dish(701, "宫保鸡丁", 12, 12);

// How the table store's cashier goes; "none" reaches the login page without ending anything.
enum class Leave { menu, lock, expired, none };

}  // namespace

// A table store's cashier leaves with a table open; the counter store's cashier signs in at the same
// terminal and sells at once. Nothing of the first login may show, be sent or block the payment.
class SessionTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    Navigator& nav = Navigator::instance();

    template <class T>
    T& get() {
        return Registry::instance().get<T>();
    }
    ServiceServer& server() { return m_cashier->server(); }
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
    Json bodyOf(const QString& request) {
        const qsizetype at = server().requests().lastIndexOf(request);
        return at < 0 ? Json() : Json::parse(server().requestBodies()[at].toStdString());
    }
    // Through the form, as a cashier does it, up to the loaded layout.
    void signInWithForm(const QString& user, bool remember) {
        LoginLogic& login = get<LoginLogic>();
        login.setUserName(user);
        login.setPassword(testing::kDemoPassword);
        if (get<LoginState>().remember() != remember) {
            login.toggleRememberAndStore();
        }
        login.login();
        QTRY_COMPARE(nav.currentRoute(), QString("/layout"));
        QTRY_COMPARE(get<LayoutState>().userName(), user);
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixSessionTest");
        testing::CashierFixture::registerAll();
        const QJsonObject json = testing::catalogueJson(kChicken);
        for (const char* store : {"S1001", "S1002"}) {
            QVERIFY(server().store().putProduct(store, json));
        }
    }
    void cleanupTestCase() { Registry::instance().clear(); }

    void theCounterStartsFromNothing_data() {
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<bool>("remember");
        QTest::newRow("退出 from the menu") << Leave::menu << false;
        QTest::newRow("退出登录 on the lock screen") << Leave::lock << true;
        QTest::newRow("expired login") << Leave::expired << false;
        QTest::newRow("another login over loaded data") << Leave::none << false;
    }
    void theCounterStartsFromNothing() {
        QFETCH(Leave, leave);
        QFETCH(bool, remember);
        // The table store: a table opened for 3 with one dish placed, a filter and a member typed.
        signInWithForm("table", remember);
        const auto& floor = get<LayoutState>().tableList().items();
        const auto free = std::find_if(floor.begin(), floor.end(),
                                       [](const TableStatus& t) { return t.tableStatus == "EMPTY"; });
        QVERIFY(free != floor.end());
        const TableStatus table = *free;
        get<DineinState>().setPersonNum(3);
        run(get<DineinLogic>().openTable(table, 0));
        get<SnakeLogic>().addProduct(kChicken);
        run(get<SnakeLogic>().createOrUpdateMerOrder());
        QCOMPARE(get<LayoutState>().currentTable().tableInd, table.tableInd);
        QVERIFY(!get<SnakeState>().merOrderNo().isEmpty());
        get<OrderLogic>().choosePayStatus(1);
        get<SnakeLogic>().setInputText("139");
        get<LoginLogic>().togglePasswordHidden();  // "显示密码" was left on

        switch (leave) {
            case Leave::menu:
                get<LayoutLogic>().exit();
                nav.act(nav.topOverlay(), "action", 1);  // "确定"
                break;
            case Leave::lock:
                get<LayoutLogic>().logoutFromLock();
                break;
            case Leave::expired:
                m_cashier->service().fault("/prod-api/table/list/status", "expired");
                run(get<DineinLogic>().refreshTable());
                m_cashier->service().clearFaults();
                break;
            case Leave::none:
                nav.replaceAll("/login");
                break;
        }
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        if (leave != Leave::none) {
            // The form keeps the account; the password only when remembered, and hidden again.
            QCOMPARE(get<LoginState>().userName(), QString("table"));
            QCOMPARE(get<LoginState>().password(), remember ? testing::kDemoPassword : QString());
            QVERIFY(get<LoginState>().passwordHidden());
        }

        signInWithForm("snake", false);
        const LayoutState& layout = get<LayoutState>();
        const SnakeState& cart = get<SnakeState>();
        QCOMPARE(layout.currentTable(), TableStatus::empty());
        QCOMPARE(layout.currentOrder(), OrderInf{});
        QCOMPARE(cart.cartList().count(), 0);
        QCOMPARE(cart.merOrderNo(), QString());
        QCOMPARE(cart.orderAmt(), QString());
        QCOMPARE(cart.pageMode(), CartState::PageMode::Snake);
        QCOMPARE(cart.addBatchNo(), 0);
        QCOMPARE(get<DineinState>().personNum(), 1);
        QCOMPARE(get<OrderLogic>().payStatus(), QString("all"));
        QCOMPARE(get<SnakeLogic>().inputText(), QString());
        QVERIFY(!get<SnakeLogic>().pay()->busy());
        QVERIFY(!get<SnakeLogic>().polling());

        // A cash sale at the counter: no table in the order, its own amount, paid at once.
        server().clearRequests();
        get<SnakeLogic>().addProduct(kChicken);
        run(get<SnakeLogic>().paymentOutLine());
        const Json created = bodyOf("POST /prod-api/order/v2");
        QVERIFY(created["orderWindDesc"] == Json("-1"));  // the counter's "no table"
        QVERIFY(created["ext2"] == Json("1"));
        QCOMPARE(created["orderAmt"].dump(), std::string("12.0"));
        const Json paid = bodyOf("POST /prod-api/order/payOutLine");
        const QString number = QString::fromStdString(paid["merOrderNo"].get<std::string>());
        const QJsonObject stored = *server().store().order("S1001", number);
        QCOMPARE(stored.value("orderWindDesc").toString(), QString());
        QTRY_COMPARE(server().store().order("S1001", number)->value("payStatus").toString(), QString("0000"));
        QCOMPARE(get<SnakeState>().cartList().count(), 0);

        get<LayoutLogic>().logoutFromLock();  // the next row signs in from the login page
        SpUtil::setRemember(false);
        SpUtil::removePassword();
    }
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
