#include "CashierFixture.h"
#include "Catalogue.h"
#include "DemoData.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "flows/Cart.h"
#include "flows/CartJournal.h"
#include "flows/StartOfDayLoad.h"
#include "http/OrderApi.h"
#include "pages/chart/ChartController.h"
#include "pages/checkout/CheckoutController.h"
#include "pages/dinein_order/DineinOrderController.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/login/LoginState.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "pages/setting/SettingLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/LocalStore.h"
#include "utils/SpUtil.h"

#include <QCoroTask>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>

namespace {

const QString kStore = "S1002";
const QString kRefusal = "服务繁忙，请稍后再试";
// What the request layer says of the other faults, and the service of an expired login.
const QString kCheckNetwork = "请检查网络";
const QString kNoAnswer = "Error Occurred";
const QString kLoginGone = "登录状态已过期，请重新登录";
const QString kPayCode = "1012345678901234";

// The faults, as rows of the matrix.
enum class FaultKind { timeout, refused, notJson, midBody, expired, late, hang };
const std::pair<FaultKind, const char*> kFaults[] = {
    {FaultKind::timeout, "connect time-out"}, {FaultKind::refused, "status 500"},
    {FaultKind::notJson, "not JSON"},         {FaultKind::midBody, "dropped mid-body"},
    {FaultKind::expired, "expired login"},    {FaultKind::late, "10 s late"},
    {FaultKind::hang, "never answered"}};
// The deadlines of a cell whose request is taken and never answered: short, so the cell is quick.
constexpr int kReadDeadlineMs = 400;
constexpr int kChangeDeadlineMs = 800;

// Dishes of the store's catalogue: 30 and 2.
const Product kPork = testing::dish(901, "回锅肉", 30, 30, {.category = "c1"});
const Product kRice = testing::dish(902, "米饭", 2, 2, {.category = "c1"});

// One cell's working data: what the step is about and what one success of it leaves.
struct Cell {
    QString request;  // "METHOD /prod-api/…": counted, and its path faulted
    QString number;   // the order of the cell
    int dialog = 0;   // the dialog or keypad the step is taken from
    QString digits;   // a new numeric password
    qint64 base = 0;  // a count before the step
    QString programOnce;
    QString databaseOnce;
    QString path() const { return request.section(' ', 1); }
};

// A flow of the program, driven through its logic: how its step is prepared and taken, when it is
// under way, and what the program and the service's database hold.
struct Flow {
    QString name;
    std::function<void(Cell&)> prepare;  // fresh data and the screen the step is taken from
    std::function<void(Cell&)> enter;    // the same screen again, after a new sign-in
    std::function<void(Cell&)> trigger;  // the step's button
    std::function<bool(Cell&)> busy;     // the step is under way
    std::function<QString(Cell&)> program;
    std::function<QString(Cell&)> database;
    QStringList successTexts;  // what the program says once the step succeeded
    QString doneRoute;         // the page a success ends on; empty: the one it started on
    // The path whose answer says the login expired; empty: the step's own.
    QString expiresOn;
    // Failures come in a snack bar with this title; empty: a toast.
    QString failTitle;
    // Where the flow words a fault its own way.
    std::map<FaultKind, QString> said;
    // A payment: after an answer that broke off, the next tap asks how the order stands, finds it paid and
    // sends nothing again.
    bool asksFirst = false;
    // What a stream broken off halfway leaves, besides the state before and the state after one success.
    QString brokenProgram;
};

}  // namespace

// Every fault the service or the network can show, against every flow that talks to the service: the
// program stays up, says what went wrong, leaves nothing over the screen and nothing changed (or, where
// the service did the work, changed once), sends nothing twice, and the next attempt succeeds once.
class FaultMatrixTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();
    QTcpServer m_silent;  // takes connections and never answers: a connect time-out over TLS
    QString m_restUrl;
    int m_connectTimeoutMs = 0;
    QSqlDatabase m_db;
    qint64 m_userId = 0;
    int m_loaded = 0;     // complete start-of-day loads
    int m_next = 0;       // the last numeric password a cell set
    QStringList m_shown;  // toasts and snack bars since the last step
    int m_offer = 0;      // the cart journal's offer of an earlier sale
    std::vector<Flow> m_flows;

    ServiceServer& server() { return *m_service->server; }
    ServiceStore& store() { return server().store(); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    SnakeLogic& snake() { return Registry::instance().get<SnakeLogic>(); }
    SnakeState& cartState() { return Registry::instance().get<SnakeState>(); }
    OrderLogic& orders() { return Registry::instance().get<OrderLogic>(); }
    OrderState& orderState() { return Registry::instance().get<OrderState>(); }
    ChartController& chart() { return Registry::instance().get<ChartController>(); }
    CheckoutController& checkout() { return Registry::instance().get<CheckoutController>(); }
    CheckoutController* checkoutShown() { return Registry::instance().find<CheckoutController>(); }
    StartOfDayLoad& load() { return Registry::instance().get<StartOfDayLoad>(); }
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

    bool shown(const QString& text) const {
        return std::any_of(m_shown.begin(), m_shown.end(),
                           [&text](const QString& m) { return m.contains(text); });
    }
    // Requests the service received as "METHOD /path", with or without a query.
    int sent(const QString& request) const {
        int n = 0;
        for (const QString& received : m_service->server->requests()) {
            n += received == request || received.startsWith(request + '?') ? 1 : 0;
        }
        return n;
    }
    qint64 scalar(const QString& sql, const QVariantList& values) {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant& value : values) {
            q.addBindValue(value);
        }
        return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
    }
    qint64 orderCount() { return scalar("SELECT COUNT(*) FROM orders WHERE store_cd = ?", {kStore}); }
    qint64 paymentCount(const QString& number) {
        return scalar("SELECT COUNT(*) FROM payments WHERE mer_order_no = ? AND status = 'paid'", {number});
    }
    QJsonObject stored(const QString& number) {
        return store().order(kStore, number).value_or(QJsonObject());
    }
    static QString money(const QJsonValue& value) { return QString::number(value.toDouble()); }

    void closeSnackBars() {
        for (int i = 0; i < 100 && !nav.snackBar().isEmpty(); ++i) {
            nav.closeSnackBar();
        }
        nav.dismissToast(nav.toast().value("id").toInt());
    }
    void closeOverlays() {
        while (nav.topOverlay() != 0) {
            nav.close(nav.topOverlay());
        }
    }
    void type(int pad, const QString& digits) {
        for (const QChar digit : digits) {
            nav.act(pad, "key", QString(digit));
        }
    }
    // An empty counter cart without an order.
    void resetCart() {
        Registry::instance().get<Cart>().emptyLines();
        cartState().setMerOrderNo("");
        cartState().setPaySucceeded(false);
        cartState().setPageMode(CartState::PageMode::Snake);
        cartState().setAddBatchNo(0);
        layout().setCurrentTable(TableStatus::empty());
    }
    // A counter order at the service: lines of the pork (the first of `quantity` portions), then the cart
    // is empty again.
    QString newOrder(int lines, int quantity = 1) {
        resetCart();
        for (int i = 0; i < lines; ++i) {
            snake().addProduct(kPork);
        }
        if (quantity > 1) {
            snake().changeQuantity(0, quantity);
        }
        OrderInf body = snake().orderBody(false);
        QByteArray id = HttpApi::newRequestId();
        auto task = OrderApi::create(std::move(body), std::move(id));
        const ApiResult<CreatedOrder> created = QCoro::waitFor(std::move(task));
        resetCart();
        return created && created.data->merOrderNo ? *created.data->merOrderNo : QString();
    }
    OrderInf serviceOrder(const QString& number) {
        QString asked = number;
        auto task = OrderApi::get(std::move(asked));
        const ApiResult<OrderInf> found = QCoro::waitFor(std::move(task));
        return found.data.value_or(OrderInf{});
    }
    // The table order view on the order, as the floor opens it.
    DineinOrderController& openOrderView(const QString& number) {
        layout().setCurrentOrder(serviceOrder(number));
        nav.replaceAll("/layout");
        nav.push("/dineinOrder");
        auto& view = Registry::instance().get<DineinOrderController>();
        view.onReady();
        return view;
    }
    void openCheckout(const QString& number) {
        openOrderView(number);
        nav.push("/checkout");
    }
    // The member chosen at the checkout and attached to its order.
    void chooseMember(const QString& number) {
        const int dialog = checkout().showInputMemberDialog();
        checkout().searchMemberInfo(memberCd());
        QTRY_VERIFY(checkout().member()->memberFound());
        nav.act(dialog, "pay");
        QTRY_COMPARE(stored(number).value("memberCd").toString(), memberCd());
    }
    static QString memberCd() { return QString::fromUtf8(DemoData::members().front().memberCd); }
    // A new login after one that ended with a code payment under way: the sale is offered back once the
    // store has loaded. The cashier declines it (its payment is asked about first).
    void signInAgain() {
        m_cashier->signInAndLoad("table");
        CartJournal& journal = Registry::instance().get<CartJournal>();
        QTRY_VERIFY_WITH_TIMEOUT(!journal.holdsEarlierSale() || m_offer != 0, 5000);
        if (m_offer != 0 && nav.isOpen(m_offer)) {
            nav.act(std::exchange(m_offer, 0), "action", 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!journal.holdsEarlierSale(), 5000);
        m_offer = 0;
    }

    std::vector<Flow> makeFlows();

    // The path as the program asked for it (its query included), without the service's prefix.
    QString asked(const Cell& cell) const {
        for (const QString& received : m_service->server->requests()) {
            if (received == cell.request || received.startsWith(cell.request + '?')) {
                return received.section(' ', 1).mid(QStringLiteral("/prod-api").size());
            }
        }
        return cell.path().mid(QStringLiteral("/prod-api").size());
    }
    // What the cashier is told of a failed step: the flow's own words, else the request layer's.
    QString expectedSaid(const Flow& flow, FaultKind fault, const Cell& cell) const {
        if (const auto own = flow.said.find(fault); own != flow.said.end()) {
            return own->second;
        }
        QString message;
        switch (fault) {
            case FaultKind::timeout:
            case FaultKind::hang:
                return kCheckNetwork;  // the request layer's notice, whatever the page adds
            case FaultKind::refused:
                message = kRefusal;
                break;
            case FaultKind::notJson:
                message = asked(cell) + ": the answer is not a JSON object";
                break;
            case FaultKind::midBody:
                message = kNoAnswer;
                break;
            case FaultKind::expired:
                return kLoginGone;
            case FaultKind::late:
                break;
        }
        return flow.failTitle.isEmpty() ? message : flow.failTitle + ' ' + message;
    }

    // The step succeeded once: what the program and the database hold, what was said, what was sent.
    // retried: a payment tried again after its answer broke off, which is asked about instead of sent.
    void checkOnce(const Flow& flow, Cell& cell, bool retried = false) {
        QTRY_COMPARE_WITH_TIMEOUT(flow.program(cell), cell.programOnce, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!flow.busy(cell), 20000);
        QCOMPARE(flow.program(cell), cell.programOnce);
        QCOMPARE(flow.database(cell), cell.databaseOnce);
        for (const QString& text : flow.successTexts) {
            QVERIFY2(shown(text), qPrintable(text + " not in " + m_shown.join(" | ")));
        }
        if (!flow.doneRoute.isEmpty()) {
            QTRY_COMPARE(nav.currentRoute(), flow.doneRoute);
        }
        QVERIFY2(!nav.overlayKinds().contains("loading"), qPrintable(nav.overlayKinds().join(',')));
        if (retried) {
            QCOMPARE(sent(cell.request), 0);
            QVERIFY(sent("GET /prod-api/order/" + cell.number) >= 1);
        } else {
            QCOMPARE(sent(cell.request), 1);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixFaultMatrixTest");
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        for (const Product& product : {kPork, kRice}) {
            QVERIFY(store().putProduct(kStore, testing::catalogueJson(product)));
        }
        m_userId = store().verifyPassword("table", testing::kDemoPassword)->id;
        QVERIFY(m_silent.listen(QHostAddress::LocalHost, 0));
        m_restUrl = AppConfig::restBaseUrl();
        m_connectTimeoutMs = AppConfig::connectTimeoutMs();
        m_db = QSqlDatabase::addDatabase("QSQLITE", "faultMatrix");
        m_db.setDatabaseName(m_dir.filePath("service.db"));
        m_db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(m_db.open());
        connect(&load(), &StartOfDayLoad::loaded, this, [this] { ++m_loaded; });
        connect(&Registry::instance().get<CartJournal>(), &CartJournal::offered, this,
                [this](int dialog) { m_offer = dialog; });
        connect(&nav, &Navigator::toastChanged, this, [this] {
            const QString text = nav.toast().value("text").toString();
            if (!text.isEmpty()) {
                m_shown.append(text);
            }
        });
        connect(&nav, &Navigator::snackBarChanged, this, [this] {
            const QVariantMap bar = nav.snackBar();
            if (!bar.isEmpty()) {
                m_shown.append(bar.value("title").toString() + " " + bar.value("message").toString());
            }
        });
        // Toasts and snack bars go at once: the next one is seen when it is shown.
        nav.setTimeScale(0.01);
        m_cashier->signInAndLoad("table");
        m_flows = makeFlows();
    }

    void cleanup() {
        m_service->clearFaults();
        AppConfig::setRestBaseUrl(m_restUrl);
        AppConfig::setConnectTimeoutMs(m_connectTimeoutMs);
        AppConfig::setDeadlinesMs(0, 0);
        if (SpUtil::getToken().isEmpty()) {
            // A login that ended took the store's data with it: the next one loads it again.
            signInAgain();
        }
        closeOverlays();
        closeSnackBars();
        nav.replaceAll("/layout");
        QTRY_COMPARE_WITH_TIMEOUT(load().loadsRunning(), 0, 20000);
    }

    void cleanupTestCase() {
        m_db.close();
        Registry::instance().clear();
    }

    void faultsAndFlows_data() {
        QTest::addColumn<int>("flowRow");
        QTest::addColumn<int>("faultRow");
        for (size_t flow = 0; flow < m_flows.size(); ++flow) {
            for (size_t fault = 0; fault < std::size(kFaults); ++fault) {
                const QString name = m_flows[flow].name + " / " + kFaults[fault].second;
                QTest::newRow(qPrintable(name)) << int(flow) << int(fault);
            }
        }
    }

    void faultsAndFlows() {
        QFETCH(int, flowRow);
        QFETCH(int, faultRow);
        const Flow& flow = m_flows[size_t(flowRow)];
        const FaultKind fault = kFaults[faultRow].first;
        Cell cell;
        flow.prepare(cell);
        if (QTest::currentTestFailed()) {
            return;
        }
        closeSnackBars();
        const QString programBefore = flow.program(cell);
        const QString databaseBefore = flow.database(cell);
        const QStringList overlaysBefore = nav.overlayKinds();
        const QStringList routesBefore = nav.routeNames();
        server().clearRequests();
        m_shown.clear();

        switch (fault) {
            case FaultKind::timeout:
                AppConfig::setConnectTimeoutMs(300);
                AppConfig::setRestBaseUrl(
                    QString("https://127.0.0.1:%1/prod-api/").arg(m_silent.serverPort()));
                break;
            case FaultKind::refused:
                m_service->fault(cell.path(), "status", 500,
                                 "{\"code\":500,\"message\":\"" + kRefusal + "\"}");
                break;
            case FaultKind::notJson:
                m_service->fault(cell.path(), "body", 200, "<html>502 Bad Gateway</html>");
                break;
            case FaultKind::midBody:
                m_service->fault(cell.path(), "midbody");
                break;
            case FaultKind::expired:
                m_service->fault(flow.expiresOn.isEmpty() ? cell.path() : flow.expiresOn, "expired");
                break;
            case FaultKind::late:
                m_service->fault(cell.path(), "delay", 200, {}, 10000);
                break;
            case FaultKind::hang:
                AppConfig::setDeadlinesMs(kReadDeadlineMs, kChangeDeadlineMs);
                m_service->fault(cell.path(), "hang");
                break;
        }
        flow.trigger(cell);

        if (fault == FaultKind::late) {
            // The service has done the work; the answer is on its way. The button again sends nothing.
            QTRY_COMPARE(sent(cell.request), 1);
            QVERIFY(flow.busy(cell));
            flow.trigger(cell);
            flow.trigger(cell);
            QTest::qWait(300);
            QCOMPARE(sent(cell.request), 1);
            checkOnce(flow, cell);
            return;
        }
        if (fault == FaultKind::expired) {
            // The login is gone, and nothing of it is left: the login page, no token, no sale, no table.
            const QString expiring = flow.expiresOn.isEmpty() ? cell.request : "GET " + flow.expiresOn;
            QTRY_VERIFY_WITH_TIMEOUT(sent(expiring) >= 1, 15000);
            QTRY_VERIFY_WITH_TIMEOUT(nav.stackNames() == QStringList{"/login"}, 15000);
            QVERIFY(SpUtil::getToken().isEmpty());
            QVERIFY2(m_shown.contains(kLoginGone), qPrintable(m_shown.join(" | ")));
            for (const QString& text : flow.successTexts) {
                QVERIFY2(!shown(text), qPrintable(m_shown.join(" | ")));
            }
            QCOMPARE(cartState().cartList().count(), 0);
            QCOMPARE(layout().currentTable(), TableStatus::empty());
            QVERIFY(!layout().currentOrder().merOrderNo);
            QCOMPARE(flow.database(cell), databaseBefore);
            // A new login loads the store again; the step, made afresh, succeeds once.
            m_service->clearFaults();
            signInAgain();
            Cell again;
            flow.prepare(again);
            if (QTest::currentTestFailed()) {
                return;
            }
            closeSnackBars();
            server().clearRequests();
            m_shown.clear();
            flow.trigger(again);
            checkOnce(flow, again);
            return;
        }

        // Failed: the program says so, exactly, and is free again.
        QTRY_VERIFY_WITH_TIMEOUT(!flow.busy(cell) && !m_shown.isEmpty(), 15000);
        QCOMPARE(nav.routeNames(), routesBefore);
        QStringList left = overlaysBefore;
        for (const QString& kind : nav.overlayKinds()) {
            QVERIFY2(left.removeOne(kind), qPrintable("left over the screen: " + kind));
        }
        QVERIFY2(!nav.overlayKinds().contains("loading"), qPrintable(nav.overlayKinds().join(',')));
        const QString expected = expectedSaid(flow, fault, cell);
        QVERIFY2(m_shown.contains(expected), qPrintable(expected + " not in " + m_shown.join(" | ")));
        for (const QString& text : flow.successTexts) {
            QVERIFY2(!shown(text), qPrintable(m_shown.join(" | ")));
        }
        const QString program = flow.program(cell);
        if (fault == FaultKind::midBody) {
            // The service did the work: the database shows it once; the program shows it, or what it had.
            QVERIFY2(program == programBefore || program == cell.programOnce ||
                         (!flow.brokenProgram.isEmpty() && program == flow.brokenProgram),
                     qPrintable(program));
            QCOMPARE(flow.database(cell), cell.databaseOnce);
        } else {
            QCOMPARE(program, programBefore);
            QCOMPARE(flow.database(cell), databaseBefore);
        }
        QCOMPARE(sent(cell.request), fault == FaultKind::timeout ? 0 : 1);

        // The fault lifted, the same button again: one success.
        m_service->clearFaults();
        AppConfig::setRestBaseUrl(m_restUrl);
        AppConfig::setConnectTimeoutMs(m_connectTimeoutMs);
        AppConfig::setDeadlinesMs(0, 0);
        closeSnackBars();
        server().clearRequests();
        m_shown.clear();
        flow.trigger(cell);
        checkOnce(flow, cell, fault == FaultKind::midBody && flow.asksFirst);
    }
};

std::vector<Flow> FaultMatrixTest::makeFlows() {
    std::vector<Flow> flows;

    Flow login;
    login.name = "login";
    login.prepare = [this](Cell& cell) {
        SpUtil::removeToken();
        nav.replaceAll("/login");
        LoginState& state = Registry::instance().get<LoginState>();
        state.setUserName("table");
        state.setPassword(testing::kDemoPassword);
        state.setRemember(false);
        cell.request = "POST /prod-api/user/login";
        cell.programOnce = "signed in, /layout";
    };
    login.enter = login.prepare;
    login.trigger = [](Cell&) { Registry::instance().get<LoginLogic>().login(); };
    login.busy = [this](Cell&) { return !nav.overlayKinds().isEmpty() || load().loadsRunning() > 0; };
    login.program = [this](Cell&) {
        return QString(SpUtil::getToken().isEmpty() ? "signed out" : "signed in") + ", " + nav.currentRoute();
    };
    login.database = [](Cell&) { return QString(); };  // a session, nothing of the store
    login.doneRoute = "/layout";
    // No answer: logging in needs the service.
    login.said = {{FaultKind::notJson, LoginLogic::kNeedsService},
                  {FaultKind::midBody, LoginLogic::kNeedsService}};
    // The login itself carries no token: the one it brings expires at the first read of the load.
    login.expiresOn = "/prod-api/user/profile";
    flows.push_back(login);

    Flow loading;
    loading.name = "start-of-day load";
    loading.prepare = [this](Cell& cell) {
        // Without a kept load: what a fault does to a start with the snapshot is tst_load's.
        QCoro::waitFor(
            Registry::instance().get<LocalStore>().dropSnapshot(LocalStore::ownerOf(SpUtil::getToken())));
        nav.replaceAll("/loading");
        layout().setUserInfo(UserInfo::empty());
        m_loaded = 0;
        cell.request = "GET /prod-api/user/profile";
        cell.programOnce = "user table, 1 load";
    };
    loading.enter = [this](Cell&) { nav.replaceAll("/loading"); };
    loading.trigger = [](Cell&) { Registry::instance().get<LoadingLogic>().startLoad(); };
    loading.busy = [this](Cell&) { return load().loadsRunning() > 0; };
    loading.program = [this](Cell&) {
        return QString("user %1, %2 load").arg(layout().userName()).arg(m_loaded);
    };
    loading.database = [](Cell&) { return QString(); };
    loading.doneRoute = "/layout";
    flows.push_back(loading);

    Flow create;
    create.name = "order create";
    create.prepare = [this](Cell& cell) {
        nav.replaceAll("/layout");
        resetCart();
        snake().addProduct(kPork);
        snake().addProduct(kRice);
        cell.request = "POST /prod-api/order/v2";
        cell.base = orderCount();
        cell.programOnce = "2 lines, placed";
        cell.databaseOnce = "1 new order(s)";
    };
    create.enter = [this](Cell&) { nav.replaceAll("/layout"); };
    create.trigger = [this](Cell&) { snake().placeOrder(); };
    create.busy = [this](Cell&) { return snake().placing(); };
    create.program = [this](Cell&) {
        return QString("%1 lines, %2")
            .arg(cartState().cartList().count())
            .arg(cartState().merOrderNo().isEmpty() ? "not placed" : "placed");
    };
    create.database = [this](Cell& cell) { return QString("%1 new order(s)").arg(orderCount() - cell.base); };
    create.successTexts = {"已落单"};
    flows.push_back(create);

    Flow addDishes;
    addDishes.name = "add dishes";
    addDishes.enter = [this](Cell& cell) {
        openOrderView(cell.number).addGoods();
        snake().addProduct(kRice);
    };
    addDishes.prepare = [this, enter = addDishes.enter](Cell& cell) {
        cell.number = newOrder(1);
        cell.request = "POST /prod-api/order/addGoods";
        cell.programOnce = "order of 2 line(s)";
        cell.databaseOnce = "2 line(s)";
        enter(cell);
    };
    addDishes.trigger = [this](Cell&) { snake().addGoodsToOrder(); };
    addDishes.busy = [this](Cell&) { return snake().placing(); };
    addDishes.program = [this](Cell&) {
        return QString("order of %1 line(s)")
            .arg(layout().currentOrder().orderDetailList.value_or(std::vector<OrderDetail>{}).size());
    };
    addDishes.database = [this](Cell& cell) {
        return QString("%1 line(s)").arg(stored(cell.number).value("orderDetailList").toArray().size());
    };
    addDishes.successTexts = {"刷新成功"};
    addDishes.doneRoute = "/dineinOrder";
    flows.push_back(addDishes);

    Flow scan;
    scan.name = "scan payment";
    scan.prepare = [this](Cell& cell) {
        nav.replaceAll("/layout");
        resetCart();
        snake().addProduct(kPork);
        snake().addProduct(kPork);
        run(snake().scanPayment());
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        cell.number = cartState().merOrderNo();
        QVERIFY(!cell.number.isEmpty());
        cell.request = "POST /prod-api/payment";
        cell.programOnce = "paid, 0 lines";
        cell.databaseOnce = "0000, 1 payment(s)";
    };
    scan.enter = [this](Cell&) {
        nav.replaceAll("/layout");
        snake().showPayPopup();
    };
    scan.trigger = [this](Cell&) { snake().payment(kPayCode); };
    scan.busy = [this](Cell&) { return snake().pay()->busy(); };
    scan.program = [this](Cell&) {
        return QString("%1, %2 lines")
            .arg(cartState().paySucceeded() ? "paid" : "unpaid")
            .arg(cartState().cartList().count());
    };
    scan.database = [this](Cell& cell) {
        return QString("%1, %2 payment(s)")
            .arg(stored(cell.number).value("payStatus").toString())
            .arg(paymentCount(cell.number));
    };
    scan.successTexts = {"支付成功"};
    scan.failTitle = "支付失败";
    scan.asksFirst = true;
    flows.push_back(scan);

    const auto paidText = [this](Cell&) {
        return QString(layout().currentOrder().payStatus.value_or("") == "0000" ? "paid" : "unpaid");
    };

    Flow cash;
    cash.name = "cash";
    cash.enter = [this](Cell& cell) {
        openCheckout(cell.number);
        checkout().changePayWay("cash");
        checkout().doPay();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        cell.dialog = nav.topOverlay();
    };
    cash.prepare = [this, enter = cash.enter](Cell& cell) {
        cell.number = newOrder(2);
        cell.request = "POST /prod-api/order/payOutLine";
        cell.programOnce = "paid";
        cell.databaseOnce = "0000 TX6666, 1 payment(s)";
        enter(cell);
    };
    cash.trigger = [this](Cell& cell) { nav.act(cell.dialog, "action", 1); };
    cash.busy = [this](Cell&) { return checkoutShown() && checkoutShown()->paying(); };
    cash.program = paidText;
    cash.database = [this](Cell& cell) {
        const QJsonObject order = stored(cell.number);
        return QString("%1 %2, %3 payment(s)")
            .arg(order.value("payStatus").toString(), order.value("payType").toString())
            .arg(paymentCount(cell.number));
    };
    cash.successTexts = {"付款成功"};
    cash.asksFirst = true;
    flows.push_back(cash);

    Flow balance;
    balance.name = "member balance";
    balance.enter = [this](Cell& cell) {
        openCheckout(cell.number);
        chooseMember(cell.number);
    };
    balance.prepare = [this, enter = balance.enter](Cell& cell) {
        store().addMember("M1001", DemoData::member("M1001", DemoData::members().front()), 50000);
        cell.number = newOrder(2);
        cell.request = "POST /prod-api/payment";
        cell.programOnce = "paid";
        cell.databaseOnce = "0000, balance 440, 1 payment(s)";
        enter(cell);
    };
    balance.trigger = [this](Cell&) {
        if (CheckoutController* shown = checkoutShown()) {
            shown->doPay();
        }
    };
    balance.busy = [this](Cell&) { return checkoutShown() && checkoutShown()->paying(); };
    balance.program = paidText;
    balance.database = [this](Cell& cell) {
        const auto member = store().member("M1001", memberCd(), false);
        return QString("%1, balance %2, %3 payment(s)")
            .arg(stored(cell.number).value("payStatus").toString(), money(member->value("moneyBalance")))
            .arg(paymentCount(cell.number));
    };
    balance.successTexts = {"付款成功"};
    balance.asksFirst = true;
    balance.doneRoute = "/layout";
    flows.push_back(balance);

    Flow discount;
    discount.name = "discount";
    discount.enter = [this](Cell& cell) { openCheckout(cell.number); };
    discount.prepare = [this, enter = discount.enter](Cell& cell) {
        cell.number = newOrder(2);
        cell.request = "POST /prod-api/order/discount";
        cell.programOnce = "pays 50";
        cell.databaseOnce = "pays 50";
        enter(cell);
    };
    discount.trigger = [this](Cell&) {
        CheckoutController* shown = checkoutShown();
        const int dialog = shown ? shown->showFixedAmountDialog() : 0;
        if (dialog != 0) {
            nav.act(dialog, "input", "50");
            nav.act(dialog, "action", 1);
        }
    };
    discount.busy = [this](Cell&) { return checkoutShown() && checkoutShown()->sending(); };
    discount.program = [this](Cell&) {
        const auto& amount = layout().currentOrder().orderAmt;
        return "pays " + (amount ? QString::number(amount->toDouble()) : QString("?"));
    };
    discount.database = [this](Cell& cell) { return "pays " + money(stored(cell.number).value("orderAmt")); };
    flows.push_back(discount);

    Flow dishReturn;
    dishReturn.name = "dish return";
    dishReturn.enter = [this](Cell& cell) {
        DineinOrderController& view = openOrderView(cell.number);
        cell.dialog = view.showMinusDialog(0);
        QVERIFY(cell.dialog != 0);
    };
    dishReturn.prepare = [this, enter = dishReturn.enter](Cell& cell) {
        cell.number = newOrder(1, 2);
        cell.request = "POST /prod-api/order/" + cell.number + "/minus";
        cell.programOnce = "2 → 1";
        cell.databaseOnce = "2 → 1, 1 return(s)";
        enter(cell);
    };
    dishReturn.trigger = [this](Cell& cell) { nav.act(cell.dialog, "action", 1); };
    // Under way: its dialog is up and nothing was said yet.
    dishReturn.busy = [this](Cell& cell) { return nav.isOpen(cell.dialog) && m_shown.isEmpty(); };
    dishReturn.program = [this](Cell&) {
        const auto& lines = layout().currentOrder().orderDetailList;
        return "2 → " + QString::number(lines && !lines->empty() ? lines->front().goodsSum : 0.0);
    };
    dishReturn.database = [this](Cell& cell) {
        const QJsonArray lines = stored(cell.number).value("orderDetailList").toArray();
        const qint64 returns =
            scalar("SELECT COUNT(*) FROM dish_returns WHERE mer_order_no = ?", {cell.number});
        return QString("2 → %1, %2 return(s)")
            .arg(lines.isEmpty() ? "0" : money(lines.first().toObject().value("goodsSum")))
            .arg(returns);
    };
    dishReturn.successTexts = {"退菜成功"};
    flows.push_back(dishReturn);

    Flow refund;
    refund.name = "refund";
    refund.prepare = [this](Cell& cell) {
        nav.replaceAll("/layout");
        cell.number = newOrder(1);
        QVERIFY(store().pay(kStore, cell.number, "TX4558", 3000).isEmpty());
        orderState().setSelectedOrder(serviceOrder(cell.number));
        run(orders().fetchOrderDetail(cell.number));
        QCOMPARE(orderState().detailOrderNo(), cell.number);
        run(orders().refreshOrderList(true));
        cell.request = "POST /prod-api/order/refund/refundTblOrderInfPartlyV2";
        cell.programOnce = "listed as 0005";
        cell.databaseOnce = "0005, 1 refund(s)";
    };
    refund.enter = [this](Cell&) { nav.replaceAll("/layout"); };
    refund.trigger = [this](Cell&) {
        const int pad = orders().refundCheck();
        if (pad != 0) {
            type(pad, layout().safePassword());
        }
    };
    refund.busy = [this](Cell&) { return orders().refunding(); };
    refund.program = [this](Cell& cell) {
        for (const OrderInf& row : layout().orderList().items()) {
            if (row.merOrderNo == cell.number.toStdString()) {
                return "listed as " + QString::fromStdString(row.refundSta.value_or("-"));
            }
        }
        return QString("not listed");
    };
    refund.database = [this](Cell& cell) {
        return QString("%1, %2 refund(s)")
            .arg(stored(cell.number).value("refundSta").toString())
            .arg(scalar("SELECT COUNT(*) FROM refunds WHERE mer_order_no = ?", {cell.number}));
    };
    refund.successTexts = {"退款成功"};
    flows.push_back(refund);

    Flow list;
    list.name = "order list page";
    list.prepare = [this](Cell& cell) {
        nav.replaceAll("/layout");
        layout().setPageSize(2);
        run(orders().refreshOrderList(true));
        while (layout().orderPaging().pages < 2) {
            newOrder(1);
            run(orders().refreshOrderList(true));
        }
        cell.request = "GET /prod-api/order/list";
        cell.programOnce = "page 2, rows of page 2";
    };
    list.enter = [this](Cell&) { nav.replaceAll("/layout"); };
    list.trigger = [this](Cell&) { orders().changePage(2); };
    // Under way: the stepper is ahead of the rows and nothing was said yet.
    list.busy = [this](Cell&) {
        return orderState().pageNum() != layout().orderPaging().pageNum && m_shown.isEmpty();
    };
    list.program = [this](Cell&) {
        return QString("page %1, rows of page %2")
            .arg(orderState().pageNum())
            .arg(layout().orderPaging().pageNum);
    };
    list.database = [](Cell&) { return QString(); };
    flows.push_back(list);

    Flow figures;
    figures.name = "statistics";
    figures.prepare = [this](Cell& cell) {
        nav.replaceAll("/layout");
        Registry::instance().remove<ChartController>();
        Registry::instance().create<ChartController>()->initData();
        QTRY_VERIFY(!chart().refreshing());
        // One more paid order since the figures came.
        const QString number = newOrder(1);
        QVERIFY(store().pay(kStore, number, "TX6666", 3000).isEmpty());
        cell.request = "GET /prod-api/charts/getWholeChart";
        cell.programOnce = QString("%1 paid orders").arg(chart().figures().value(1).toInt() + 1);
    };
    figures.enter = [this](Cell&) { nav.replaceAll("/layout"); };
    figures.trigger = [this](Cell&) { chart().initData(); };
    figures.busy = [this](Cell&) { return chart().refreshing(); };
    figures.program = [this](Cell&) { return QString("%1 paid orders").arg(chart().figures().value(1)); };
    figures.database = [](Cell&) { return QString(); };
    flows.push_back(figures);

    Flow advice;
    advice.name = "advice stream";
    advice.prepare = [this](Cell& cell) {
        nav.replaceAll("/layout");
        Registry::instance().remove<ChartController>();
        Registry::instance().create<ChartController>();
        cell.request = "GET /prod-api/ai/advice/stream";
        cell.programOnce = "the whole advice";
    };
    advice.enter = [this](Cell&) { nav.replaceAll("/layout"); };
    advice.trigger = [this](Cell&) { chart().generateSuggest(); };
    advice.busy = [this](Cell&) { return chart().streaming(); };
    advice.program = [this](Cell&) {
        const QString text = chart().adviceText();
        return QString(text.isEmpty()                          ? "no advice"
                       : text.contains("及时改进菜品和服务。") ? "the whole advice"
                                                               : "part of the advice");
    };
    advice.database = [](Cell&) { return QString(); };
    advice.brokenProgram = "part of the advice";
    // A JSON answer to the stream is read as an envelope without a message.
    advice.said = {{FaultKind::notJson, "未知错误"}, {FaultKind::midBody, "经营建议接收中断，请重新获取"}};
    flows.push_back(advice);

    Flow password;
    password.name = "numeric password";
    password.prepare = [this](Cell& cell) {
        nav.replaceAll("/layout");
        cell.digits = QString::number(2000 + ++m_next);
        cell.dialog = Registry::instance().get<SettingLogic>().setSafePassword();
        type(cell.dialog, cell.digits);
        type(cell.dialog, cell.digits.left(3));
        cell.request = "POST /prod-api/user/shortPwd/reset/" + cell.digits;
        cell.programOnce = "password " + cell.digits;
        cell.databaseOnce = "password " + cell.digits;
    };
    password.enter = [this](Cell&) { nav.replaceAll("/layout"); };
    // The last digit of the confirmation; once the keypad went, a new one, both entries.
    password.trigger = [this](Cell& cell) {
        if (!nav.isOpen(cell.dialog)) {
            cell.dialog = Registry::instance().get<SettingLogic>().setSafePassword();
            type(cell.dialog, cell.digits);
            type(cell.dialog, cell.digits.left(3));
        }
        type(cell.dialog, cell.digits.right(1));
    };
    password.busy = [this](Cell& cell) { return nav.isOpen(cell.dialog); };
    password.program = [this](Cell&) { return "password " + layout().safePassword(); };
    password.database = [this](Cell&) { return "password " + store().userById(m_userId)->ext5; };
    // The digits never reach the screen.
    password.said = {{FaultKind::notJson, "/user/shortPwd/reset/****: the answer is not a JSON object"}};
    flows.push_back(password);

    return flows;
}

PLATTIX_TEST_MAIN(FaultMatrixTest)
#include "tst_fault_matrix.moc"
