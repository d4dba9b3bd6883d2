#include "PrinterFixture.h"
#include "QrPicture.h"
#include "ServiceFixture.h"
#include "ViewFixture.h"
#include "components/kit/BrnDialog.h"
#include "components/shell/Shell.h"
#include "core/support/ScopeGuard.h"
#include "http/Connectivity.h"
#include "http/HttpApi.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/qrcode_scanner/QrcodeScannerLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "startup/App.h"
#include "utils/DeviceUtil.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QStringEncoder>

// The main layout through its real view, against the stand-in service.
class LayoutViewTest : public testing::ViewTest {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    // Holds the program's log, settings and saved cart. It is declared before m_service, so it
    // outlives the service that works in it.
    QTemporaryDir m_dir;
    std::unique_ptr<testing::ServiceFixture> m_service;
    // Collects the addresses that would go to the browser. init() does not empty it, so a case
    // that taps the update button clears it afterwards.
    QList<QUrl> m_opened;

    // Brings up the window and waits for the login page to settle. The opener is replaced here,
    // before a case can sign in, so an update address lands in m_opened and no real browser
    // starts.
    void start() {
        m_window = m_view.start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
        Registry::instance().get<LayoutLogic>().setUrlOpener(
            [this](const QUrl& url) { m_opened.append(url); });
    }

    void stop() {
        m_view.stop();
        m_window = nullptr;
    }

    // Returns once the layout is built, the loads are done, the overlays are gone and the update
    // check has answered. The last wait needs the service to offer no update, so a case that wants
    // one sets it after signing in.
    void signIn(const QString& user) {
        LoginLogic& login = Registry::instance().get<LoginLogic>();
        login.setUserName(user);
        login.setPassword(testing::kDemoPassword);
        login.login();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QTRY_VERIFY(item("layoutPage"));
        QTRY_COMPARE(Registry::instance().get<LoadingLogic>().loadsRunning(), 0);
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        QTRY_COMPARE(toast(), QString("已经是最新版"));  // the update check of the new page has answered
    }

    // Reads the file anew on each call, so it can be polled while the program is still writing.
    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    // Two cases below hide this helper behind a local variable of the same name. In
    // eachMenuPageIsBuiltOnItsFirstShowOnly() that variable is the LayoutLogic.
    SnakeLogic& logic() { return Registry::instance().get<SnakeLogic>(); }

private Q_SLOTS:
    void initTestCase() {
        testing::ViewFixture::prepare(m_dir, "PlattixLayoutTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
    }

    // Both resets come before start(). An update left over from updateDialogs() would open its
    // dialog after the next sign-in, and signIn() would wait in vain for its toast.
    void init() {
        m_service->clearFaults();
        m_service->server->setUpdate("none");
        start();
    }
    // Removing the token comes first and the settings are settled before the view stops. Otherwise
    // the next start could find the old session and skip the login page that start() waits for.
    void cleanup() {
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        stop();
    }

    void theCounterModeShowsItsMenu() {
        signIn("snake");
        QVERIFY(showing("menuItem_快速收银"));
        QVERIFY(showing("snakePage"));
        testing::saveScreenshot(m_window, "layout-snake");
        tap("menuItem_订单");
        // The index changes within the tap, while the page may still have to be built, so the
        // first is compared at once and the second waited for.
        QCOMPARE(layout().menuIndex(), 1);
        QTRY_VERIFY(showing("orderPage"));
        QVERIFY(!showing("snakePage"));
    }

    // The app bar says when the service cannot be reached, in words a screen reader gets too, and the
    // mark goes once the service answers again.
    void theAppBarSaysWhenTheServiceIsOut() {
        signIn("snake");
        Connectivity& net = Connectivity::instance();
        // With a minute between probes, the background check does not step in during the case. The
        // two calls made by hand below decide when the service counts as out and as back.
        net.setProbeIntervals(60000, 60000);
        const QString base = AppConfig::restBaseUrl();
        // The guard also runs when a check fails and returns early. Without it the following cases
        // would talk to the unreachable address.
        const ScopeGuard restore([&] {
            AppConfig::setRestBaseUrl(base);
            net.setProbeIntervals(0, 0);
            net.reset();
        });
        QVERIFY(!showing("offlineMark"));
        AppConfig::setRestBaseUrl(testing::unreachableBase());
        // The call is bound to fail and its result is dropped. It is made so that the failure
        // raises the offline mark.
        QCoro::waitFor(HttpApi::call(Method::get, "/user/profile"));
        QTRY_VERIFY(showing("offlineMark"));
        QCOMPARE(m_view.accessibleName("offlineMark"), QString("离线模式"));
        // Cash goes into the outbox; code and balance say that they need the service.
        logic().addProduct(layout().goodsList().items().front());
        QTRY_COMPARE(item("payScan")->property("text").toString(), QString("扫码需联网"));
        QCOMPARE(item("payBalance")->property("text").toString(), QString("余额需联网"));
        // Offline, a code or a balance cannot be checked with the service, so cash is the one way
        // left to pay.
        QVERIFY(!enabled("payScan") && !enabled("payBalance") && enabled("payCash"));
        tap("payCash");
        QTRY_VERIFY(showing("syncMark"));
        // The number is the count of sales waiting to be sent: one cash sale gives 1.
        QCOMPARE(m_view.accessibleName("syncMark"), QString("待同步 1"));
        QTRY_VERIFY(!nav.snackBar().isEmpty());  // no printer here: "小票未打印" covers the bar
        nav.closeSnackBar();
        // The result names what lies outside the window, so an empty text means that the marks and
        // buttons all fit side by side.
        QCOMPARE(m_view.outsideWhenSettled(
                     {"offlineMark", "syncMark", "nightSwitch", "lockButton", "refreshButton"}),
                 QString());
        shot("layout-offline");

        // Back online, the sale goes and both marks with it.
        AppConfig::setRestBaseUrl(base);
        // One answered call is enough to take the mark away. The queued sale needs a request of
        // its own, so its mark gets up to 10 seconds.
        QCoro::waitFor(HttpApi::call(Method::get, "/user/profile"));
        QTRY_VERIFY(!showing("offlineMark"));
        QTRY_VERIFY_WITH_TIMEOUT(!showing("syncMark"), 10000);
        QCOMPARE(item("payScan")->property("text").toString(), QString("扫码收款"));
    }

    // A menu page is built the first time it is shown, then kept: its controller's first load starts
    // then and only then.
    void eachMenuPageIsBuiltOnItsFirstShowOnly() {
        signIn("snake");
        LayoutLogic& logic = Registry::instance().get<LayoutLogic>();
        // Through the visual tree, shown or not: a page not shown is hidden by the page view.
        const std::function<QQuickItem*(QQuickItem*, const QString&)> find = [&find](QQuickItem* root,
                                                                                     const QString& name) {
            // Searches depth first and returns the first match. The lambda calls itself through
            // the std::function, which is captured by reference for that reason.
            if (root->objectName() == name) {
                return root;
            }
            for (QQuickItem* child : root->childItems()) {
                if (QQuickItem* found = find(child, name)) {
                    return found;
                }
            }
            // The cast gives this return the same type as the others, which the lambda's deduced
            // return type requires.
            return static_cast<QQuickItem*>(nullptr);
        };
        // A page has a loader in the tree from the start, and the loader's "item" property stays
        // null until the page is built. A missing loader counts as not loaded as well.
        const auto loaded = [&](PageKind::Kind kind) {
            QQuickItem* loader = find(m_window->contentItem(), "layoutPage_" + QString::number(kind));
            return loader && loader->property("item").value<QObject*>() != nullptr;
        };
        // Created after the sign-in, so the first show of the opening page is not recorded.
        QSignalSpy firstShown(&logic, &LayoutLogic::pageFirstShown);
        const struct {
            const char* menu;
            PageKind::Kind kind;
            const char* page;
        } pages[] = {{"订单", PageKind::orderList, "orderPage"},
                     {"统计", PageKind::dashboard, "chartPage"},
                     {"管理", PageKind::settings, "settingPage"}};
        QVERIFY(loaded(PageKind::snake));
        // A loop of its own, finished before the first tap: it shows that signing in built none of
        // these three pages.
        for (const auto& page : pages) {
            QVERIFY2(!loaded(page.kind), page.page);
        }
        for (const auto& page : pages) {
            tap(QString("menuItem_") + page.menu);
            QTRY_VERIFY2(showing(page.page), page.page);
            QVERIFY(loaded(page.kind));
            QCOMPARE(firstShown.count(), 1);
            // takeFirst() empties the spy again, so the count is 1 in each round and not 1, 2, 3.
            QCOMPARE(firstShown.takeFirst().at(0).value<PageKind::Kind>(), page.kind);
        }
        // Shown again, or a dialog opened and closed over one: nothing is built or loaded anew.
        tap("menuItem_快速收银");
        QTRY_VERIFY(showing("snakePage"));
        const int dialog = BrnDialogManager::showConfirmDialog("确认退出？", {}, {}, QString());
        nav.close(dialog);
        for (const auto& page : pages) {
            tap(QString("menuItem_") + page.menu);
            QTRY_VERIFY(showing(page.page));
        }
        // The loop above took out the three expected signals, so a single one left here would mean
        // that a page was announced a second time.
        QCOMPARE(firstShown.count(), 0);
    }

    void theTableModeAndTheSmallScreen() {
        signIn("table");
        QVERIFY(showing("menuItem_餐桌"));
        QVERIFY(showing("dineinPage"));
        testing::saveScreenshot(m_window, "layout-table");
        m_window->resize(500, 800);  // a small screen: the menu moves to the bottom
        QTRY_VERIFY(showing("bottomMenu"));
        QVERIFY(!showing("sideMenu"));
        testing::saveScreenshot(m_window, "layout-small");
        m_window->resize(1500, 1000);
    }

    void lockingWithoutPasswordOpensTheSettings() {
        signIn("snake");
        // This is a copy. The change takes effect when it is handed back through setUserInfo().
        UserInfo user = layout().userInfo();
        // Without ext5 the lock finds no numeric password. Locking would then shut the cashier
        // out, so the button leads to the settings page, menu index 3, and the layout stays
        // unlocked.
        user.ext5.reset();
        layout().setUserInfo(user);
        tap("lockButton");
        QCOMPARE(toast(), QString("请设置数字密码"));
        QVERIFY(!layout().isLocked());
        QTRY_VERIFY(showing("settingPage"));
        QCOMPARE(layout().menuIndex(), 3);
    }

    // Every key and button of the popups lies inside the window and can be tapped. The ctest
    // "tst_layout_view_x11" runs this once more in a real X window, where offscreen rendering would
    // hide a panel that slid past the window's edge.
    void popupsLieInsideTheWindow() {
        signIn("snake");
        // Collects the visible controls that have a listed name or the given prefix and checks
        // that each lies within the window. It hides the inherited method of the same name inside
        // this case. The checks return from the lambda, not from the case.
        const auto allInside = [this](const QStringList& names, const QString& prefix, int atLeast) {
            QList<QQuickItem*> found;
            const std::function<void(QQuickItem*)> walk = [&](QQuickItem* root) {
                // A hidden item hides its children too, so the whole branch can be skipped.
                if (!root->isVisible()) {
                    return;
                }
                const QString name = root->objectName();
                // An empty prefix must be tested for separately, because every name starts with
                // the empty text and the whole tree would match.
                if ((!prefix.isEmpty() && name.startsWith(prefix)) || names.contains(name)) {
                    found.append(root);
                }
                for (QQuickItem* child : root->childItems()) {
                    walk(child);
                }
            };
            walk(m_window->contentItem());
            // With no control found, the loop below would have nothing to complain about, so too
            // few matches count as a failure.
            QVERIFY2(found.size() >= atLeast, qPrintable(prefix + names.join(',')));
            const QRectF window(0, 0, m_window->width(), m_window->height());
            for (QQuickItem* control : found) {
                const QRectF place =
                    control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
                // Being inside is not enough: a control shrunk to no width or height could not be
                // tapped, so both must be positive.
                QVERIFY2(window.contains(place) && place.width() > 0 && place.height() > 0,
                         qPrintable(QString("%1 at %2,%3 %4x%5")
                                        .arg(control->objectName())
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(place.width())
                                        .arg(place.height())));
            }
        };
        // The lock's keypad, once it has slid in.
        tap("lockButton");
        tap("unlockButton");
        QTRY_VERIFY(item("safePasswordPad"));
        // The pad is in the tree before it has finished sliding, and its place would be measured
        // on the way.
        QTest::qWait(400);
        // The least number counts the cancel button together with the keys found by the prefix.
        allInside({"safePasswordCancel"}, "safeKey_", 13);
        testing::saveScreenshot(
            m_window, QGuiApplication::platformName() == "xcb" ? "lock-keypad-x11" : "lock-keypad-slid");
        keys("123456");
        QTRY_VERIFY(!layout().isLocked());

        // The product dialog, the pay popup and the member dialog.
        QTRY_VERIFY(item("tile_红烧牛肉面"));
        tap("tile_红烧牛肉面");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"productDialog"});
        allInside({"addToCart"}, "variant_", 1);
        tap("addToCart");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        tap("payScan");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        allInside({"payCodeInput", "payCamera", "payPopupLeave"}, QString(), 3);
        // The number and the amount are kept now, because a successful payment clears the sale
        // while the popup and the banner go on naming it.
        const QString number = Registry::instance().get<SnakeState>().merOrderNo();
        const QString amount = Registry::instance().get<SnakeState>().orderAmt();
        const QString suffix = QGuiApplication::platformName() == "xcb" ? "-x11" : "-walk";
        // Gives the item's place in window coordinates, which makes items from different parents
        // comparable. An item that is not there gives an empty rectangle.
        const auto onScene = [this](const QString& name) {
            QQuickItem* found = item(name);
            return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
        };
        // Waiting for the customer: the popup itself says so in place of its input, with its own way to stop
        // waiting; nothing is drawn over the amount or the buttons.
        logic().payment("1300000000000001");
        QTRY_COMPARE(nav.topProps().value("text").toString(), QString("等待用户支付"));
        QTRY_VERIFY(showing("payStatusText"));
        QTest::qWait(300);
        QVERIFY(testing::findText(item("payStatus"), "等待用户支付"));
        QVERIFY(!showing("payCodeInput"));
        QVERIFY(!showing("loadingCard"));
        allInside({"payStatusText", "payStatusCancel", "payPopupAmount", "payPopupLeave"}, QString(), 4);
        // The status takes the place of the input, so it may touch neither the amount, the
        // subtitle nor the leave button, and it has to lie within the popup.
        for (const char* other : {"payPopupAmount", "payPopupLeave", "payPopupSubtitle"}) {
            QVERIFY2(!onScene("payStatus").intersects(onScene(other)), other);
        }
        QVERIFY(onScene("payPopup").contains(onScene("payStatus")));
        testing::saveScreenshot(m_window, "pay-waiting" + suffix);
        // Paid: the popup names the paid order and plays its animation; the banner tells the amount.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().get<SnakeState>().paySucceeded(), 8000);
        QTRY_VERIFY(testing::findText(item("payPopup"), "订单号：" + number));
        QVERIFY(!testing::findText(item("payPopup"), "正在生成"));
        QVERIFY(showing("paySuccessAnimation"));
        // The animation can be in the tree before it has a size. A width of zero keeps the wait
        // going.
        QTRY_VERIFY(onScene("paySuccessAnimation").width() > 0);
        QCOMPARE(nav.snackBar().value("message").toString(), "已收款 ￥" + amount);
        QTest::qWait(800);  // the animation under way
        allInside({"payPopupLeave", "paySuccessAnimation"}, QString(), 2);
        testing::saveScreenshot(m_window, "pay-success" + suffix);
        tap("payPopupLeave");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        // The paid sale emptied the cart, so a new product is added before paying by balance.
        logic().addProduct(layout().goodsList().items().front());
        tap("payBalance");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"memberDialog"});
        allInside({"memberInput", "memberSearch", "memberPay"}, "memberKey_", 13);
        // Closed through the logic, since no member has been looked up and nothing is to be paid.
        logic().closeMemberDialog();
    }

    void lockAndUnlockWithTheKeypad() {
        signIn("snake");
        tap("lockButton");
        QVERIFY(layout().isLocked());
        QTRY_VERIFY(showing("lockView"));
        QVERIFY(!showing("layoutAppBar"));
        testing::saveScreenshot(m_window, "lock-view");
        tap("unlockButton");
        QCOMPARE(nav.overlayKinds(), QStringList{"safePassword"});
        QTRY_VERIFY(item("safePasswordPad"));
        QTest::qWait(400);  // slid in
        testing::saveScreenshot(m_window, "lock-keypad");
        keys("111111");  // wrong: cleared a moment later
        QCOMPARE(nav.overlayKinds(), QStringList{"safePassword"});
        // The wrong digits stay for a moment before the pad clears itself. Typing before the count
        // is back at 0 would mix old and new digits.
        QTRY_COMPARE(nav.topProps().value("entered").toInt(), 0);
        tap("safeKey_");  // the key left of "0" does nothing
        // Five digits change nothing but the count. The sixth completes the code and unlocks by
        // itself, without a confirm key.
        keys("12345");
        QCOMPARE(nav.topProps().value("entered").toInt(), 5);
        keys("6");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QVERIFY(!layout().isLocked());
        QTRY_VERIFY(showing("layoutAppBar"));
    }

    // "退出登录" from the lock view ends the lock: the next cashier, maybe without a numeric password,
    // never faces a lock he cannot open.
    void leavingFromTheLockViewEndsTheLock() {
        signIn("snake");
        tap("lockButton");
        tap("lockLogoutButton");
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QVERIFY(SpUtil::getToken().isEmpty());
        // The lock is kept in the session state and not in the view, so it has to be lifted by the
        // logout itself. The second sign-in below runs in the same program, without a restart in
        // between.
        QVERIFY(!layout().isLocked());
        signIn("snake");
        QVERIFY(!showing("lockView"));
        QVERIFY(showing("snakePage"));
    }

    // After "刷新" the page shown and the menu item highlighted agree again.
    void refreshShowsTheFirstPageAndItsItem() {
        signIn("snake");
        tap("menuItem_管理");
        QTRY_VERIFY(showing("settingPage"));
        tap("refreshButton");
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
        QTRY_VERIFY(showing("snakePage"));
        // The highlighted item and the shown page are held in two places, LayoutState and
        // LayoutLogic. Resetting one of them alone would show a page under the wrong menu item, so
        // both are compared.
        QCOMPARE(layout().menuIndex(), 0);
        QCOMPARE(Registry::instance().get<LayoutLogic>().shownPage(), 0);
        QVERIFY(!showing("settingPage"));
    }

    // Only a web page is handed to the browser.
    void theUpdateOpensOnlyWebAddresses_data() {
        // The scheme decides: http and https go out, while a local file, a script and an address
        // without a scheme do not.
        QTest::addColumn<QString>("jumpUrl");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/get" << true;
        QTest::newRow("http") << "http://example.com/get" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "download/plattix.exe" << false;
    }
    void theUpdateOpensOnlyWebAddresses() {
        QFETCH(QString, jumpUrl);
        QFETCH(bool, opened);
        signIn("snake");
        // Built as a JSON object and not as text, so that the row's address is escaped correctly
        // whatever characters it holds.
        const QJsonObject answer{{"code", 0},
                                 {"message", "ok"},
                                 {"data", QJsonObject{{"ind", 8},
                                                      {"productName", "Plattix"},
                                                      {"version", "9.9.1"},
                                                      {"content", "更新内容"},
                                                      {"force", false},
                                                      {"apkUrl", QJsonValue()},
                                                      {"jumpUrl", jumpUrl},
                                                      {"deviceBrand", "windows"},
                                                      {"createTime", "2026-12-01T10:00:00"}}}};
        // The path contains the program's own version, as the update request does. The fault is
        // set after signIn(), whose own update check must still find nothing new.
        m_service->fault("/prod-api/system/version/cashier/" + DeviceUtil::appVersion() + "/windows", "body",
                         200, QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
        tap("versionBlock");
        QTRY_VERIFY(showing("upgradeNow"));
        tap("upgradeNow");
        // For a refused address the expected list is empty, so the tap must have passed nothing
        // on.
        QCOMPARE(m_opened, opened ? QList<QUrl>{QUrl(jumpUrl)} : QList<QUrl>{});
        m_opened.clear();
        m_service->clearFaults();
    }

    void exitAsksFirst() {
        signIn("snake");
        tap("exitButton");
        QCOMPARE(nav.overlayKinds(), QStringList{"dialog"});
        QCOMPARE(nav.topProps().value("message").toString(), QString("确认退出？"));
        QTRY_VERIFY(item("dialogAction_0"));
        tap("dialogAction_0");  // 取消
        QCOMPARE(nav.overlayKinds(), QStringList{});
        // Cancelling keeps the session: the token is still there. It goes with the second round,
        // which confirms.
        QVERIFY(!SpUtil::getToken().isEmpty());
        tap("exitButton");
        QTRY_VERIFY(item("dialogAction_1"));
        tap("dialogAction_1");  // 确定
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QVERIFY(SpUtil::getToken().isEmpty());
        // Nothing of the session is left: no order, no table, no cart.
        QVERIFY(!layout().currentOrder().merOrderNo);
        QCOMPARE(layout().currentTable(), TableStatus::empty());
        QCOMPARE(Registry::instance().get<SnakeState>().cartList().count(), 0);
    }

    void updateDialogs_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("optional") << "optional";
        QTest::newRow("forced") << "forced";
    }
    void updateDialogs() {
        QFETCH(QString, kind);
        const bool forced = kind == "forced";
        signIn("snake");
        // Set after signIn(), which waits for the answer that there is no update.
        m_service->server->setUpdate(kind);
        tap("versionBlock");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"upgrade"});
        QCOMPARE(nav.topProps().value("title").toString(), QString("检测到新版本\nv9.9.0"));
        QTRY_VERIFY(showing("upgradeNow"));
        // A forced update offers no way to decline, so its cancel button is missing.
        QCOMPARE(showing("upgradeCancel"), !forced);
        testing::saveScreenshot(m_window, "update-" + kind);
        tap("upgradeNow");
        // value(0) yields an empty address when nothing was opened, so the comparison fails
        // cleanly instead of reading past the end of the list.
        QCOMPARE(m_opened.value(0), QUrl("https://example.com/plattix/download"));
        m_opened.clear();
        // An optional update closes its dialog once the page is opened. A forced one stays, and
        // going back does not remove it either.
        if (forced) {
            QCOMPARE(nav.overlayKinds(), QStringList{"upgrade"});  // it stays
            nav.back();
            QCOMPARE(nav.overlayKinds(), QStringList{"upgrade"});
        } else {
            QCOMPARE(nav.overlayKinds(), QStringList{});
        }
    }

    void changeTableLoadsItsOrderIntoTheCart() {
        signIn("table");
        // An order from the list is lent to a table: the copy below gets its number, and
        // changeTable() has to load the order's lines from it. The table list itself is not
        // altered.
        const OrderInf& paid = layout().orderList().items().front();
        TableStatus withOrder = layout().tableList().items().front();
        withOrder.merOrderNo = paid.merOrderNo;
        QCoro::waitFor(Registry::instance().get<LayoutLogic>().changeTable(withOrder));
        SnakeState& snake = Registry::instance().get<SnakeState>();
        QCOMPARE(layout().currentTable(), withOrder);
        QCOMPARE(snake.merOrderNo().toStdString(), *paid.merOrderNo);
        QCOMPARE(layout().currentOrder().merOrderNo, paid.merOrderNo);
        QCOMPARE(snake.cartList().count(), int(paid.orderDetailList->size()));
        // A cart line holds a product and an order detail. For a loaded order the product has to
        // agree with the detail, so number and name are compared between the two.
        const CartProduct& first = snake.cartList().items().front();
        QCOMPARE(first.product.ind, first.detail.ind);
        QCOMPARE(first.product.goodsName, std::optional<std::string>(first.detail.goodsName));
        double sum = 0;
        for (const OrderDetail& line : *paid.orderDetailList) {
            // The unit price is text and is multiplied by the quantity: two pieces at "12.50" add
            // 25. The sum is rounded once at the end, as the expected totals are.
            sum += std::stod(line.goodsOrgPrice) * line.goodsSum;
        }
        QCOMPARE(snake.totalPrice(), twoDecimalRounding(sum));
        // Both prices equal the plain sum, so loading the order applies no discount.
        QCOMPARE(snake.payablePrice(), twoDecimalRounding(sum));

        TableStatus empty = layout().tableList().items().back();
        // A table without an order number must clear the cart, the number and the total left by
        // the table before.
        empty.merOrderNo.reset();
        QCoro::waitFor(Registry::instance().get<LayoutLogic>().changeTable(empty));
        QCOMPARE(snake.cartList().count(), 0);
        QCOMPARE(snake.merOrderNo(), QString());
        QCOMPARE(snake.totalPrice(), 0.0);
        QCOMPARE(layout().currentTable(), empty);
    }

    void theCounterCashierFillsACart() {
        signIn("snake");
        SnakeState& snake = Registry::instance().get<SnakeState>();
        QTRY_VERIFY(showing("productGrid"));
        QVERIFY(showing("tile_Iced Lemon Tea 5"));
        QVERIFY(!enabled("prePrint"));
        tap("tile_Iced Lemon Tea 5");  // one variant, no choices: straight in
        QCOMPARE(snake.cartList().count(), 1);
        QTRY_VERIFY(enabled("prePrint"));
        tap("tile_红烧牛肉面");  // cooking options: the dialog
        QCOMPARE(nav.overlayKinds(), QStringList{"productDialog"});
        QTRY_VERIFY(showing("chip_特辣"));
        tap("chip_特辣");
        testing::saveScreenshot(m_window, "snake-product-dialog");
        tap("addToCart");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(snake.cartList().count(), 2);
        Registry::instance().get<SnakeLogic>().changeShownQuantity(1, 3);  // the older line
        QCOMPARE(snake.cartList().items().front().detail.goodsSum, 3.0);
        QTRY_VERIFY(item("cartLine_0"));
        QCOMPARE(item("cartLine_0")->property("modelData").value<CartRow>().name, QString("红烧牛肉面"));
        QVERIFY(testing::findText(item("totalsLine"), "2 件商品"));
        testing::saveScreenshot(m_window, "snake-cart");
        // The printer is optional. Where the private print service is not ready, the case still
        // runs and leaves out the checks on printed bytes.
        std::optional<testing::TestPrinter> printer;
        if (m_cups.ready()) {
            printer.emplace(m_cups);
        }
        tap("prePrint");
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("flag"), 20000);  // the ticket went to the printers
        // A pre-print is no sale, so both lines stay in the cart.
        QCOMPARE(snake.cartList().count(), 2);
        if (printer) {
            // These bytes are the ESC/POS command that cuts the paper. Once they arrive the ticket
            // is complete, and its text can be searched.
            QTRY_VERIFY_WITH_TIMEOUT(printer->received().endsWith("\x1dV0"), 20000);
            // The ticket's Chinese text is sent in GBK, so the expected words are encoded the same
            // way before the byte search.
            QStringEncoder gbk("GBK");
            QVERIFY(printer->received().contains(QByteArray(gbk.encode(QString("结算单")))));
            QVERIFY(printer->received().contains(QByteArray(gbk.encode(QString("【红烧牛肉面】")))));
        }

        tap("tab_推荐");
        QCOMPARE(snake.currentCategoryId(), QString("recommend"));
        QCOMPARE(snake.productList().count(), 6);
        tap("tab_全部");
        QCOMPARE(snake.productList().count(), 36);
        tap("clearCart");
        QCOMPARE(snake.cartList().count(), 0);
        QCOMPARE(toast(), QString("已清空"));
        QTRY_VERIFY(!enabled("payScan"));
    }

    void theCounterCashierChoosesATable() {
        signIn("snake");
        SnakeState& snake = Registry::instance().get<SnakeState>();
        DineinState& dinein = Registry::instance().get<DineinState>();
        QTRY_VERIFY(showing("tile_Iced Lemon Tea 5"));
        tap("tile_Iced Lemon Tea 5");
        // A leftover number is planted here so that the check further down can show that choosing
        // a table removes it.
        snake.setMerOrderNo("HY-OLD");
        tap("tableHeader");
        QCOMPARE(nav.overlayKinds(), QStringList{"chooseTable"});
        QCOMPARE(dinein.personNum(), 1);  // no table yet: 1
        QTRY_VERIFY(showing("chooseTableGrid"));
        QVERIFY(item("chooseDiners_1")->property("selected").toBool());
        QCOMPARE(item("chooseTableGrid")->property("count").toInt(), 12);

        tap("chooseArea_2");  // 包间: shared with the table floor
        // The tapped chip and the list share one index, so chip 2 stands for the third area.
        const TableArea room = layout().areaList().items()[2];
        QCOMPARE(dinein.currentArea(), room);
        QCOMPARE(Registry::instance().get<DineinLogic>().areaRow(), 2);
        QCOMPARE(layout().displayTableList().count(), 4);
        QCOMPARE(layout().tableList().count(), 12);  // the whole list is untouched
        for (const TableStatus& table : layout().displayTableList().items()) {
            QCOMPARE(table.areaInd, room.ind);
        }
        tap("chooseDiners_3");
        QCOMPARE(dinein.personNum(), 3);
        QTRY_VERIFY(item("chooseDiners_3")->property("selected").toBool());
        testing::saveScreenshot(m_window, "choose-table");

        // Copied before the tap, because the choice changes the lists. Index 1 matches
        // chooseTable_1.
        const TableStatus chosen = layout().displayTableList().items()[1];
        tap("chooseTable_1");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(toast(), "选择了：" + QString::fromStdString(chosen.tableName));
        QTRY_COMPARE(layout().currentTable().tableName, chosen.tableName);
        QCOMPARE(layout().currentTable().userNum, std::optional<int64_t>(3));
        // The number is present but empty, which is not the same as absent: std::nullopt would
        // fail here.
        QCOMPARE(layout().currentTable().merOrderNo, std::optional<std::string>(""));
        // The guest count has to reach the table in the whole list too, not just the current
        // table.
        for (const TableStatus& held : layout().tableList().items()) {
            if (held.tableInd == chosen.tableInd) {
                QCOMPARE(held.userNum, std::optional<int64_t>(3));
            }
        }
        // Choosing a table begins a new order, so the tea and the planted number are both gone.
        QCOMPARE(snake.cartList().count(), 0);
        QCOMPARE(snake.merOrderNo(), QString());
        QTRY_VERIFY(testing::findText(item("orderNumberRow"), "新订单"));
        QVERIFY(testing::findText(item("tableHeader"), QString::fromStdString(chosen.tableName)));
        QVERIFY(testing::findText(item("tableHeader"), "  (3人)"));

        tap("tableHeader");
        QTRY_VERIFY(showing("chooseTableClose"));
        tap("chooseTableClose");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(layout().currentTable().tableName, chosen.tableName);  // closing chooses nothing

        // No table belongs to this area, so the grid is empty and the dialog has to say so.
        Registry::instance().get<DineinLogic>().changeTableArea(TableArea{999, "空"});
        tap("tableHeader");  // opens with the present table's guests
        QTRY_VERIFY(showing("chooseTableEmpty"));
        QVERIFY(item("chooseDiners_3")->property("selected").toBool());
        testing::saveScreenshot(m_window, "choose-table-empty");
        // Going without a table still keeps the guests: the name becomes empty, and the count of 5
        // is stored.
        tap("chooseDiners_5");
        tap("chooseNoTable");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(toast(), QString("不选餐桌"));
        QTRY_COMPARE(layout().currentTable().tableName, std::string());
        QCOMPARE(layout().currentTable().userNum, std::optional<int64_t>(5));
        QTRY_VERIFY(testing::findText(item("tableHeader"), "未选择餐桌"));
    }

    void aCounterSaleEndToEnd() {
        signIn("snake");
        SnakeState& snake = Registry::instance().get<SnakeState>();
        SnakeLogic& logic = Registry::instance().get<SnakeLogic>();
        std::optional<testing::TestPrinter> printer;
        if (m_cups.ready()) {
            printer.emplace(m_cups);
        }
        // Waits until the order's number shows up among the printed bytes. Without a printer it
        // does nothing, so callers need no check of their own.
        const auto printed = [&](const QString& number) {
            if (printer) {
                QTRY_VERIFY_WITH_TIMEOUT(printer->received().contains(number.toUtf8()), 20000);
            }
        };

        // Scan: a hand scanner types the code into the focused input.
        QTRY_VERIFY(showing("tile_Iced Lemon Tea 5"));
        tap("tile_Iced Lemon Tea 5");
        tap("payScan");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QTRY_VERIFY(showing("payCodeInput"));
        // Read before paying. Success starts a new order at once, and the ticket and popup still
        // refer to this one.
        const QString number = snake.merOrderNo();
        QVERIFY(testing::findText(item("payPopup"), "订单号：" + number));
        QVERIFY(testing::findText(item("payPopup"), "请出示付款码"));
        testing::saveScreenshot(m_window, "pay-popup");
        tap("payPopupClose");  // does nothing
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        // A hand scanner behaves like a keyboard, so the input must have the focus before the
        // first character comes.
        QTRY_VERIFY(item("payCodeInput")->hasActiveFocus());
        // No Enter key follows the code: the payment has to start from the typed characters alone.
        for (const char c : QByteArray("1012345678901234")) {
            QTest::keyClick(m_window, c);
        }
        QTRY_VERIFY_WITH_TIMEOUT(snake.paySucceeded(), 6000);
        QTRY_VERIFY(testing::findText(item("payPopup"), "支付成功"));
        QVERIFY(testing::findText(item("payPopup"), "继续点单"));
        QVERIFY(showing("paySuccessAnimation"));
        QVERIFY(!showing("payCodeInput"));
        // The page behind the popup has moved on to a new, empty order while the popup still shows
        // the paid one.
        QVERIFY(testing::findText(item("orderNumberRow"), "新订单"));
        QCOMPARE(snake.cartList().count(), 0);
        QTest::qWait(800);  // the success animation under way
        testing::saveScreenshot(m_window, "pay-success");
        printed(number);
        tap("payPopupLeave");
        QTRY_COMPARE_WITH_TIMEOUT(nav.overlayKinds(), QStringList{}, 3000);
        // Leaving the popup resets the mark. The camera sale below waits for it to turn true and
        // would otherwise pass at once.
        QVERIFY(!snake.paySucceeded());

        // Cash.
        tap("tile_红烧牛肉面");
        QTRY_VERIFY(showing("addToCart"));
        tap("addToCart");
        tap("payCash");
        QTRY_COMPARE(snake.cartList().count(), 0);
        QCOMPARE(toast(), QString("已清空"));

        // Balance: too little, then enough.
        tap("tile_Iced Lemon Tea 5");
        tap("payBalance");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"memberDialog"});
        QTRY_VERIFY(showing("memberKey_1"));
        for (const QChar digit : QString("13900000002")) {
            tap("memberKey_" + QString(digit));
        }
        QCOMPARE(logic.inputText(), QString("13900000002"));
        // Typing a number is not enough. Paying becomes possible once the search has found the
        // member, and clearing the input takes that away again.
        QVERIFY(!enabled("memberPay"));
        tap("memberSearch");
        QTRY_VERIFY(enabled("memberPay"));
        testing::saveScreenshot(m_window, "member-dialog");
        tap("memberPay");
        // The balance of 10 does not cover the tea's amount due. The dialog stays open, so another
        // member can be looked up in it.
        QCOMPARE(toast(), QString("余额不足"));
        QTRY_VERIFY(showing("memberStrip"));
        QVERIFY(testing::findText(item("memberStrip"), "李四"));
        QVERIFY(testing::findText(item("memberStrip"), "余额 ￥10"));
        testing::saveScreenshot(m_window, "member-strip");
        tap("memberInputClear");
        QVERIFY(!enabled("memberPay"));
        for (const QChar digit : QString("10000001")) {
            tap("memberKey_" + QString(digit));
        }
        tap("memberSearch");
        QTRY_VERIFY(enabled("memberPay"));
        // Kept before paying, since the ticket is searched for this number after the sale is
        // closed.
        const QString balanceOrder = snake.merOrderNo();
        tap("memberPay");
        QTRY_COMPARE(nav.snackBar().value("message").toString(), QString("余额支付"));
        QTRY_VERIFY(!showing("memberStrip"));
        printed(balanceOrder);
        // A balance payment finishes without the success popup and leaves the mark unset.
        QVERIFY(!snake.paySucceeded());

        // The camera: none here, then pictures with a code.
        tap("tile_Iced Lemon Tea 5");
        tap("payScan");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        QTRY_VERIFY(showing("payCamera"));
        tap("payCamera");
        QTRY_VERIFY(showing("noCamera"));
        // Waits for the message to fade so that it does not cover the picture taken next.
        QTRY_VERIFY_WITH_TIMEOUT(toast().isEmpty(), 3000);
        testing::saveScreenshot(m_window, "qrcode-scanner-none");
        tap("scannerBack");
        QTRY_COMPARE(nav.currentRoute(), QString("/layout"));
        // The scanner was a page above the layout. Going back leaves the payment popup open as it
        // was, so another try can follow.
        QCOMPARE(nav.overlayKinds(), QStringList{"payPopup"});
        // Puts a drawn QR picture in place of the camera. The factory is static and would outlast
        // this case, so an empty one is set again once the code has been read.
        QrcodeScannerLogic::setSourceFactory(
            [&] { return std::make_unique<ImageFrameSource>(testing::qrPicture("1000000000000077")); });
        tap("payCamera");
        QTRY_VERIFY(showing("scanFrame"));
        testing::saveScreenshot(m_window, "qrcode-scanner");
        QTRY_VERIFY_WITH_TIMEOUT(snake.paySucceeded(), 8000);
        QrcodeScannerLogic::setSourceFactory({});
        tap("payPopupLeave");
        QTRY_COMPARE_WITH_TIMEOUT(nav.overlayKinds(), QStringList{}, 3000);
    }

    void theTableCashierChangesTheGuests() {
        signIn("table");
        // Goes to the order page directly, without tapping a table first. For this user the header
        // offers the number of guests and not the choice of a table.
        nav.push("/snake");
        QTRY_VERIFY(showing("snakeBack"));
        tap("tableHeader");
        QCOMPARE(toast(), QString("切换人数"));
        QCOMPARE(nav.overlayKinds(), QStringList{"personNumber"});
        QTRY_VERIFY(showing("person_6"));
        tap("person_6");
        QCOMPARE(Registry::instance().get<DineinState>().personNum(), 6);
        testing::saveScreenshot(m_window, "person-number");
        tap("personConfirm");
        QCOMPARE(nav.overlayKinds(), QStringList{});
        // A tap on a number changes the shared guest count at once. The current table's own count
        // is compared after the confirmation.
        QCOMPARE(layout().currentTable().userNum, std::optional<int64_t>(6));
        tap("snakeBack");
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
    }

    void theFullScreenIconPlaysBothWays() {
        signIn("snake");
        QList<bool> requested;
        bool full = false;
        // Stands in for the window: the first function reports its state, the second records the
        // request and carries it out. Both refer to locals of this case and must not be called
        // after it ends.
        Registry::instance().get<LayoutLogic>().setWindowAccess(
            {[&] { return full; }, [&](bool on) { requested.append(on), full = on; }});
        tap("fullScreenToggle");
        QCOMPARE(requested, QList<bool>{true});
        QVERIFY(!layout().windowed());
        QObject* animation = item("fullScreenAnimation");
        QVERIFY(animation);
        // The direction's values are looked up by name through the meta object, so no number from
        // the animation type is written here.
        const QMetaObject* meta = animation->metaObject();
        const QMetaEnum direction = meta->enumerator(meta->indexOfEnumerator("Direction"));
        // Entering full screen plays the icon backwards, and leaving it plays forwards.
        QCOMPARE(animation->property("direction").toInt(), direction.keyToValue("Reverse"));
        tap("fullScreenToggle");
        QCOMPARE(requested, (QList<bool>{true, false}));
        QVERIFY(layout().windowed());
        QCOMPARE(animation->property("direction").toInt(), direction.keyToValue("Forward"));
    }

    // Last: after the walk, the program's log, settings and saved cart hold none of the secrets used.
    void leavesNoSecrets() {
        // An empty list is expected, so a failure shows the first hit. Cases added after this one
        // would not be covered by the search.
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }
};

// The .moc file follows because the class with Q_OBJECT is defined in this .cpp file.
PLATTIX_TEST_MAIN(LayoutViewTest)
#include "tst_layout_view.moc"
