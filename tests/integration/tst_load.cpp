/*
 * Runs the start-of-day load from sign-in to the page it ends on, and checks the requests sent,
 * the state filled and the menu shown. A case signs in, calls load(), which drives
 * LoadingLogic::fetchData() to its end, and then reads LayoutState, the navigation stack and the
 * request list of the service. States live in the Registry and are thrown away by init() before
 * each case, so they are looked up again and not kept across it. Other cases break single answers,
 * take the service away to start from the stored snapshot, or set user and mode directly to check
 * the menu.
 */
#include "CashierFixture.h"
#include "ViewFixture.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/support/Clock.h"
#include "core/support/ScopeGuard.h"
#include "flows/StartOfDayLoad.h"
#include "http/Connectivity.h"
#include "http/HttpApi.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/snake/SnakeState.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/LayoutState.h"
#include "utils/LocalStore.h"
#include "utils/SpUtil.h"

#include <QCoroTask>

// The start-of-day load against the stand-in service: what is asked, in which order, and what lands where.
class LoadTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Borrowed from m_cashier, which owns the service, and set once in initTestCase().
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();

    // Looked up on each call, because init() clears the Registry and a reference kept from before
    // would point to a destroyed state.
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }

    void signIn(const QString& user) { m_cashier->signIn(user); }

    // A whole load; an error that stops it is kept, not thrown.
    QString load() {
        m_service->server->clearRequests();
        QString error;
        // The lambda captures nothing and takes its references as parameters, which are kept in
        // the coroutine itself. Both refer to objects that outlive waitFor().
        QCoro::waitFor([](LoadingLogic& logic, QString& failure) -> QCoro::Task<void> {
            try {
                co_await logic.fetchData();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        }(Registry::instance().get<LoadingLogic>(), error));
        return error;
    }

    QStringList sent() const {
        QStringList paths;
        for (const QString& request : m_service->server->requests()) {
            // Strips method and query: "GET /prod-api/order/list?pageSize=20" becomes
            // "/prod-api/order/list". Checks on the query read the raw requests instead.
            paths.append(request.section(' ', 1).section('?', 0, 0));
        }
        return paths;
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixLoadTest");
        m_service = &m_cashier->service();
    }

    // The order matters: the old states go first, then the settings are opened, then the states
    // are registered again. Cases change the mode of store S1001 and the token, so both are put
    // back as well. The offline case also calls this in the middle to imitate a restart.
    void init() {
        // Fresh states for every case; the preferences come back with them.
        Registry::instance().clear();
        testing::openStore(m_dir.filePath("settings.ini"), "PlattixLoadTest");
        testing::CashierFixture::registerAll();
        nav.replaceAll("/loading");
        m_service->clearFaults();
        m_service->server->store().setCashierMode("S1001", QString("snake"));
        SpUtil::removeToken();
    }

    // Destroys the states while the fixture and its service still exist. The members of this class
    // go only later.
    void cleanupTestCase() { Registry::instance().clear(); }

    void aFullLoadAsksInOrderAndFillsTheHolders() {
        // A value to recognise: it has to turn up both in the order query and in the state.
        SpUtil::setOrderPageSize(20);
        signIn("snake");
        QCOMPARE(load(), QString());
        // The profile comes first, and the store code it brings, S1001, appears in the paths of
        // the goods requests that follow.
        QCOMPARE(sent(), (QStringList{"/prod-api/user/profile", "/prod-api/system/payChannel/TX4558",
                                      "/prod-api/goods/list/S1001", "/prod-api/goods/category/S1001",
                                      "/prod-api/area/list", "/prod-api/table/list/status",
                                      "/prod-api/order/list", "/prod-api/store/config"}));
        // Index 6 is the order list in the sequence above, here with its query.
        QVERIFY(
            m_service->server->requests().at(6).contains("pageSize=20&pageNum=1&proId='HY1003'&startTime="));
        LayoutState& state = layout();
        QCOMPARE(state.pageSize(), 20);
        QCOMPARE(state.userInfo().storeCd, std::string("S1001"));
        QCOMPARE(state.payChannelList().count(), 3);
        QCOMPARE(state.goodsList().count(), 36);
        // The catalogue and the cashier's product list are one list object.
        QCOMPARE(state.goodsList().shared(), Registry::instance().get<SnakeState>().productList().shared());
        QCOMPARE(state.categoryList().count(), 8);
        // The entry for all areas stands at the front with index -1 and is included in the count
        // of 4.
        QCOMPARE(state.areaList().items().front().ind, int64_t(-1));
        QCOMPARE(state.areaList().items().front().areaName, std::string("全部区域"));
        QCOMPARE(state.areaList().count(), 4);
        // After a load no filter is applied: the tables on display are the very same list object
        // as all tables, not a copy.
        QCOMPARE(state.tableList().shared(), state.displayTableList().shared());
        QVERIFY(state.orderList().count() > 0);
        QCOMPARE(state.orderList().items(), state.orderPaging().list);
        QCOMPARE(state.cashierMode(), QString("snake"));
        QCOMPARE(state.pageList(), (QVariantList{int(PageKind::snake), int(PageKind::orderList),
                                                 int(PageKind::dashboard), int(PageKind::settings)}));
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
        // The safe password never reaches the log in the clear.
        QVERIFY(log().contains("userInfo："));
        QVERIFY(!log().contains("\"ext5\":\"123456\""));
    }

    // A user without a store can still load: "admin" takes the place of the store code, in the
    // state as well as in the goods paths. The menu then holds a single page.
    void theAdministratorWithoutStoreGetsHisChart() {
        signIn("admin");
        QCOMPARE(load(), QString());
        QVERIFY(sent().contains("/prod-api/goods/list/admin"));
        QVERIFY(sent().contains("/prod-api/goods/category/admin"));
        QCOMPARE(layout().pageList(), QVariantList{int(PageKind::adminChart)});
        QCOMPARE(layout().userInfo().storeCd, std::string("admin"));
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
    }

    // Here the missing store ends the load right after the profile. That is a regular end with a
    // toast and a change of page, so load() reports no error.
    void aCashierWithoutStoreGoesBackToLogin() {
        ServiceUser drifter{0,  "drifter", "无店员工", "13800000042", "M1001", std::nullopt, std::nullopt,
                            "", ""};
        QVERIFY(m_service->server->store().addUser(drifter, testing::kDemoPassword));
        signIn("drifter");
        QCOMPARE(load(), QString());
        QCOMPARE(sent(), QStringList{"/prod-api/user/profile"});
        QCOMPARE(nav.stackNames(), QStringList{"/login"});
        QCOMPARE(nav.toast().value("text").toString(), QString("请使用门店账号登录"));
        QVERIFY(!SpUtil::getToken().isEmpty());  // the token stays
    }

    void aStoreWithoutModeEndsOnTheModeChoice() {
        // Overrides the mode that init() has just set. The load itself completes, but without a
        // mode there is no menu to build, so the page list stays empty.
        QVERIFY(m_service->server->store().setCashierMode("S1001", std::nullopt));
        signIn("snake");
        QCOMPARE(load(), QString());
        QCOMPARE(nav.stackNames(), QStringList{"/SwitchMode"});
        QVERIFY(layout().pageList().isEmpty());
        QVERIFY(!layout().storeConfig().cashierMode);
    }

    // A failed request costs only its own data: the area list stays empty, while the tables and
    // the store configuration requested after it still arrive.
    void aFailingRequestLeavesItsHolderAndTheLoadGoesOn() {
        m_service->fault("/prod-api/area/list", "status", 500, R"({"code":500,"message":"区域服务不可用"})");
        signIn("table");
        QCOMPARE(load(), QString());
        QCOMPARE(layout().areaList().count(), 0);  // not even "全部区域"
        QCOMPARE(layout().tableList().count(), 12);
        QVERIFY(sent().contains("/prod-api/store/config"));
        QCOMPARE(layout().pageList().first(), QVariant(int(PageKind::tableFloor)));
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
    }

    // A complete load is kept for its login. With the service out, the next start of that login comes
    // from it (without the numeric password, which is never kept); another login's start does not.
    void withTheServiceOutTheLoginStartsFromItsSnapshot() {
        signIn("table");
        QCOMPARE(load(), QString());
        // Copied now, because the restart below destroys the states they come from.
        const int goods = layout().goodsList().count();
        const int tables = layout().tableList().count();
        const QString store = layout().storeCd();
        QVERIFY(goods > 0 && tables > 0);
        QCOMPARE(layout().offlineDataText(), QString());
        // Polled, since the line may be written only after load() has returned. The service must
        // not be taken away before the snapshot exists.
        QTRY_VERIFY(log().contains("snapshot of the load kept"));
        QVERIFY(
            !testing::readAll(m_dir.filePath(LocalStore::kFileName)).contains(SpUtil::getToken().toUtf8()));

        const QString token = SpUtil::getToken();
        const QString base = AppConfig::restBaseUrl();
        // init() restores neither the base address nor the connectivity state. The guard does so
        // even when a check below returns early, so later cases reach the service again.
        const ScopeGuard restore([&] {
            AppConfig::setRestBaseUrl(base);
            Connectivity::instance().reset();
        });
        AppConfig::setRestBaseUrl(testing::unreachableBase());
        const auto restart = [&](const QString& as) {
            init();  // the states of a new run
            // Set after init(), which removes the token. The snapshot is tied to the login, so the
            // token decides whether it may be used.
            SpUtil::setToken(as);
        };

        restart(token);
        // Created after the restart, because init() replaced the StartOfDayLoad object, and before
        // the load that emits the signal.
        QSignalSpy offline(&Registry::instance().get<StartOfDayLoad>(), &StartOfDayLoad::loadedOffline);
        QCOMPARE(load(), QString());
        QCOMPARE(offline.count(), 1);
        QCOMPARE(layout().userName(), QString("table"));
        QCOMPARE(layout().storeCd(), store);
        QCOMPARE(layout().goodsList().count(), goods);
        QCOMPARE(layout().tableList().count(), tables);
        QCOMPARE(layout().safePassword(), QString());
        QVERIFY(layout().offlineDataText().startsWith("数据 "));  // the app bar says how old it is
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
        QVERIFY(testing::ViewFixture::toast().startsWith("无法连接服务，使用 "));
        QVERIFY(!Connectivity::instance().online());

        // The same snapshot is still stored, but it belongs to the other token: no signal, no
        // store and no goods. A new spy is needed because this restart replaced the object again.
        restart("a-token-of-another-login");
        QSignalSpy none(&Registry::instance().get<StartOfDayLoad>(), &StartOfDayLoad::loadedOffline);
        QCOMPARE(load(), QString());
        QCOMPARE(none.count(), 0);
        QCOMPARE(layout().storeCd(), QString());
        QCOMPARE(layout().goodsList().count(), 0);
    }

    // Unlike a failed request, an answer that arrives but does not fit its record stops the whole
    // load. The table index is text where a number is expected, the error names the record type,
    // nothing after the tables is requested and the loading page stays.
    void aRecordThatDoesNotReadStopsTheLoad() {
        m_service->fault(
            "/prod-api/table/list/status", "body", 200,
            R"({"code":0,"message":"ok","data":[{"tableInd":"七","tableName":"A1","areaInd":1}]})");
        signIn("snake");
        const QString error = load();
        QVERIFY2(error.contains("TableStatus"), qPrintable(error));
        QVERIFY(!sent().contains("/prod-api/order/list"));
        QVERIFY(!sent().contains("/prod-api/store/config"));
        QCOMPARE(nav.stackNames(), QStringList{"/loading"});
        QCOMPARE(layout().tableList().count(), 0);
    }

    // The range runs from midnight seven days back to the last second of today: 8 March gives 1
    // March 00:00:00 to 8 March 23:59:59. The second row crosses the year, from 5 January 2025
    // back to 29 December 2024.
    void theOrderQueryCoversSevenDays_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("range");
        QTest::newRow("8 March") << QDateTime(QDate(2024, 3, 8), QTime(10, 30))
                                 << "startTime=20240301000000&endTime=20240308235959";
        QTest::newRow("5 January") << QDateTime(QDate(2025, 1, 5), QTime(0, 5))
                                   << "startTime=20241229000000&endTime=20250105235959";
    }
    void theOrderQueryCoversSevenDays() {
        QFETCH(QDateTime, now);
        QFETCH(QString, range);
        QCOMPARE(LoadingLogic::orderQuery(10, now),
                 "/order/list?pageSize=10&pageNum=1&proId='HY1003'&" + range);
        // The load takes "now" from the program's clock.
        Clock::setFixed(now);
        signIn("snake");
        QCOMPARE(load(), QString());
        // The clock runs again before the last check, so a failure there does not leave it fixed
        // for later cases.
        Clock::setFixed(std::nullopt);
        QVERIFY(m_service->server->requests().at(6).endsWith(range));
    }

    void theMenuFollowsUserAndMode_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariantList>("pages");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("table") << "table"
                               << "table"
                               << QVariantList{int(PageKind::tableFloor), int(PageKind::orderList),
                                               int(PageKind::dashboard), int(PageKind::settings)}
                               << QStringList{"餐桌", "订单", "统计", "管理"};
        QTest::newRow("snake") << "snake"
                               << "snake"
                               << QVariantList{int(PageKind::snake), int(PageKind::orderList),
                                               int(PageKind::dashboard), int(PageKind::settings)}
                               << QStringList{"快速收银", "订单", "统计", "管理"};
        // The user outweighs the mode: although the mode is "table", the administrator gets the
        // chart page alone.
        QTest::newRow("admin") << "admin"
                               << "table" << QVariantList{int(PageKind::adminChart)} << QStringList{"统计"};
    }
    void theMenuFollowsUserAndMode() {
        QFETCH(QString, user);
        QFETCH(QString, mode);
        QFETCH(QVariantList, pages);
        QFETCH(QStringList, labels);
        // No load takes place here. judgeMenu() works from the user and the store configuration in
        // the state, so both are set before it is called.
        UserInfo info = UserInfo::empty();
        info.userName = user.toStdString();
        layout().setUserInfo(info);
        layout().setStoreConfig(StoreConfig{mode.toStdString()});
        LayoutLogic& logic = Registry::instance().get<LayoutLogic>();
        logic.judgeMenu();
        QCOMPARE(layout().pageList(), pages);
        QStringList shown;
        // The entries have to come in the order of the page list, since the labels are compared as
        // a sequence.
        for (const MenuEntry& item : logic.menuItems()) {
            shown.append(item.label);
        }
        QCOMPARE(shown, labels);
    }
};

PLATTIX_TEST_MAIN(LoadTest)
#include "tst_load.moc"
