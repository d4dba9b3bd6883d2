/*
 * Each test signs a demo user in through openSettings, acts on SettingLogic or the mode page's
 * logic, and drives the resulting overlay by its id through Navigator. The outcome is then checked
 * in several places: the overlay's properties, the session's LayoutState, the requests the service
 * recorded, and in some tests the log file or the settings file. One CashierFixture, built in
 * initTestCase, serves the whole run, so the log keeps growing and tests compare counts or offsets
 * taken beforehand. init clears faults, the toast and the time scale between tests, and
 * openSettings clears the recorded requests. Tests that change a shared preference put it back at
 * their end.
 */
#include "CashierFixture.h"
#include "components/QrCodeItem.h"
#include "core/base/NavigationHistoryObserver.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/base/RouteHistoryObserver.h"
#include "http/HttpApi.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/order/OrderLogic.h"
#include "pages/setting/SettingLogic.h"
#include "pages/setting/SettingState.h"
#include "pages/switch_cashier_mode/SwitchCashierModeLogic.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/ToastUtil.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QUrlQuery>

namespace {

// The new digits are appended as the last path segment, so the password travels in the address
// itself; that is why the log tests look for masked paths.
const QString kResetPath = "/prod-api/user/shortPwd/reset/";
// One path serves three steps of the binding: GET shows the phone's confirmation page, POST
// confirms it, DELETE unbinds.
const QString kBindPath = "/prod-api/user/wechat/bind";
const QString kModePath = "/prod-api/store/config/key";

}  // namespace

// The settings against the stand-in service: the numeric password, the WeChat binding, the order page
// size and the cashier mode, with what the service received and what the log and settings keep.
class SettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Built in initTestCase rather than here, because it takes m_dir and must outlive every test.
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Points into m_cashier and does not own the service; usable from initTestCase on.
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();

    SettingLogic& settings() { return Registry::instance().get<SettingLogic>(); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    LayoutLogic& layoutLogic() { return Registry::instance().get<LayoutLogic>(); }
    ServiceServer& server() { return *m_service->server; }
    QString toast() const { return nav.toast().value("text").toString(); }
    // The digits as the session holds them. The service's own copy is the "ext5" field read by
    // profile(), and tests compare both.
    QString ext5() { return layout().safePassword(); }
    // Reads the whole file afresh on each call. A file that does not open gives empty text.
    QString logText() const {
        QFile file(Log::filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Counts over the whole run's log, so a test takes the count first and expects it to rise by
    // one, as with "onMaxRetries 1".
    int logCount(const QString& text) const { return int(logText().count(text)); }
    // Runs the event loop for about 100 ms (5 times 20). It is for moments with no condition to
    // poll, such as giving an unwanted request the time to show up.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(20);
        }
    }
    // Signs a demo user in, loads the store and shows the layout's settings page.
    void openSettings(const QString& user) {
        m_cashier->signInAndLoad(user);
        nav.replaceAll("/layout");
        layout().setMenuIndex(3);
        settle();
        // Last step on purpose: the requests of signing in and loading are dropped, so a test sees
        // just those it caused.
        server().clearRequests();
    }
    // Sends one "key" action per digit, as single taps. The pad is addressed by id, so it need not
    // be the top overlay.
    void type(int padId, const QString& digits) {
        for (const QChar digit : digits) {
            nav.act(padId, "key", QString(digit));
        }
    }
    // Matches by substring on entries of the form "METHOD path", so a longer path that contains
    // this one, such as the reset path with its digits, is found too.
    QStringList requestsTo(const QString& path) { return server().requests().filter(path); }
    // The profile as the service has it now.
    QJsonObject profile(const QString& user) {
        // A login and a network client of its own: the answer comes from the service and not from
        // what the session has in memory.
        const QString token = m_service->login(user);
        QNetworkRequest request(QUrl(m_service->base() + "/prod-api/user/profile"));
        request.setRawHeader("authorization", "Bearer " + token.toUtf8());
        QNetworkAccessManager client;
        QNetworkReply* reply = client.get(request);
        // The spy is connected before the event loop runs again, so the reply cannot finish
        // unnoticed. After 5 s without an end, whatever was read is parsed, and unparsable data
        // gives an empty object.
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(5000);
        const QJsonObject data = QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject();
        reply->deleteLater();
        return data;
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixSettingsTest");
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        nav.attachObserver(&NavigationHistoryObserver::instance());
        RouteHistoryObserver::init();
    }

    // Qt Test calls this before every test and every data row, so a fault or time scale set by one
    // row does not reach the next.
    void init() {
        nav.setTimeScale(0.01);
        m_service->clearFaults();
        // A toast left over from the previous test would otherwise be read by toast() as this
        // test's message.
        nav.dismissToast(nav.toast().value("id").toInt());
    }

    // ---- the numeric password ----

    void createAgreeing() {
        openSettings("fresh");
        QCOMPARE(settings().safePasswordText(), QString("点击设置"));
        const int pad = settings().tapSafePassword();
        QVERIFY(nav.isOpen(pad));
        QCOMPARE(nav.propsOf(pad).value("title").toString(), QString("请输入新的数字密码"));
        // Without an old password the pad asks for four places; modifyThenCreate sees six for the
        // old password "123456".
        QCOMPARE(nav.propsOf(pad).value("places").toInt(), 4);
        type(pad, "7391");
        QCOMPARE(nav.propsOf(pad).value("title").toString(), QString("请再次输入数字密码"));
        // The same pad serves both entries: after the first four digits it changes its title and
        // starts again from zero.
        QCOMPARE(nav.propsOf(pad).value("entered").toInt(), 0);
        type(pad, "7391");
        QTRY_VERIFY(!nav.isOpen(pad));
        QCOMPARE(requestsTo(kResetPath), QStringList{"POST " + kResetPath + "7391"});
        // The digits go in the path alone; the POST carries an empty body.
        QVERIFY(server().requestBodies().contains(QByteArray()));
        QCOMPARE(ext5(), QString("7391"));
        QCOMPARE(settings().safePasswordText(), QString("点击修改"));
        QCOMPARE(profile("fresh").value("ext5").toString(), QString("7391"));
        // The digits stay in memory: no log line and no setting holds them.
        const QString log = logText();
        // The masked lines are looked for first. They show that the log was readable and did
        // record these steps, which gives the check for the absent digits its meaning.
        QVERIFY(log.contains("onConfirmed ****"));
        QVERIFY(log.contains("/user/shortPwd/reset/**** result -> "));
        QVERIFY(!log.contains("7391"));
        SpUtil::setOrderPageSize(10);  // the file exists
        QFile settingsFile(m_dir.filePath("settings.ini"));
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QVERIFY(!settingsFile.readAll().contains("7391"));
    }

    // A differing confirmation reaches no one: it is cleared, counted, and asked for again.
    void createDiffering() {
        openSettings("snake");
        // Taken before typing, because earlier tests may have logged the same line.
        const int misses = logCount("onMaxRetries 1");
        const int pad = settings().setSafePassword();
        type(pad, "1234");
        type(pad, "1243");
        QCOMPARE(logCount("onMaxRetries 1"), misses + 1);
        // The miss is logged at once, but the entry is cleared a little later, hence the polling
        // here and the plain comparison above.
        QTRY_COMPARE(nav.propsOf(pad).value("entered").toInt(), 0);
        QCOMPARE(nav.propsOf(pad).value("title").toString(), QString("请再次输入数字密码"));
        QVERIFY(requestsTo(kResetPath).isEmpty());
        // The first entry is kept: its digits now agree.
        type(pad, "1234");
        QTRY_VERIFY(!nav.isOpen(pad));
        QCOMPARE(requestsTo(kResetPath), QStringList{"POST " + kResetPath + "1234"});
    }

    // With a password: the old one first ("忘记密码" tells whom to ask), then a new one.
    void modifyThenCreate() {
        openSettings("table");
        QCOMPARE(ext5(), QString("123456"));
        const int misses = logCount("onMaxRetries 1");
        const int pad = settings().tapSafePassword();
        QCOMPARE(nav.propsOf(pad).value("title").toString(), QString("请输入旧的数字密码"));
        QVERIFY(nav.propsOf(pad).value("forgotLink").toBool());
        // As many places as the old password has digits: six for "123456".
        QCOMPARE(nav.propsOf(pad).value("places").toInt(), 6);
        nav.act(pad, "forgot");
        QCOMPARE(nav.topProps().value("title").toString(), QString("忘记密码？"));
        QCOMPARE(nav.topProps().value("message").toString(), QString("请联系客户经理"));
        nav.close(nav.topOverlay());
        type(pad, "111111");
        QCOMPARE(logCount("onMaxRetries 1"), misses + 1);
        QTRY_COMPARE(nav.propsOf(pad).value("entered").toInt(), 0);
        type(pad, "123456");
        // Checked without waiting: the last correct digit closes this pad at once and the pad for
        // the new password is already on top.
        QVERIFY(!nav.isOpen(pad));
        const int created = nav.topOverlay();
        QCOMPARE(nav.propsOf(created).value("title").toString(), QString("请输入新的数字密码"));
        type(created, "5678");
        type(created, "5678");
        QTRY_VERIFY(!nav.isOpen(created));
        QCOMPARE(requestsTo(kResetPath), QStringList{"POST " + kResetPath + "5678"});
        QCOMPARE(ext5(), QString("5678"));
        // The lock opens with the new digits.
        layoutLogic().lockScreen();
        layoutLogic().unlock();
        // unlock() opens another keypad. It must accept "5678", the digits just set, which shows
        // that the lock reads the updated session.
        type(nav.topOverlay(), "5678");
        QVERIFY(!layout().isLocked());
    }

    // A reset that fails leaves the password as the service has it, and says why.
    void resetFails_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        // An empty message means the wording is not fixed for that row; the test then asks just
        // for some toast.
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << "body"
                                 << "{\"code\":500,\"message\":\"数字密码格式错误\",\"data\":null}"
                                 << "数字密码格式错误";
        QTest::newRow("HTTP 500") << "status"
                                  << ""
                                  << "未知错误";
        QTest::newRow("dropped") << "drop"
                                 << ""
                                 << "";
        QTest::newRow("malformed") << "malformed"
                                   << ""
                                   << "";
    }
    void resetFails() {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        QFETCH(QString, message);
        nav.setTimeScale(1);  // the toast stays long enough to be read
        openSettings("snake");
        const QString before = ext5();
        // The fault is bound to the path including 2468, so the digits typed below must be the
        // same for it to strike. Only the "status" kind needs an error status; the others answer
        // with 200.
        m_service->fault(kResetPath + "2468", kind, kind == "status" ? 500 : 200, body);
        const int pad = settings().setSafePassword();
        type(pad, "2468");
        type(pad, "2468");
        // The pad closes on failure as well, so its closing alone says nothing about success; the
        // password and the toast do.
        QTRY_VERIFY(!nav.isOpen(pad));
        // Qt sends a request again once when the connection was closed under it.
        QVERIFY(!requestsTo(kResetPath).isEmpty());
        QCOMPARE(ext5(), before);
        QCOMPARE(settings().safePasswordText(), QString("点击修改"));
        QVERIFY(!toast().isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(toast(), message);
        }
        QVERIFY(!logText().contains("2468"));
        QCOMPARE(nav.currentRoute(), QString("/layout"));
    }

    // An expired login: back to the login page; the keypad went with the layout.
    void resetExpired() {
        openSettings("snake");
        const QString before = ext5();
        m_service->fault(kResetPath + "2468", "expired");
        const int pad = settings().setSafePassword();
        type(pad, "2468");
        type(pad, "2468");
        QTRY_COMPARE(nav.currentRoute(), QString("/login"));
        QVERIFY(!nav.isOpen(pad));
        // The session's user went with it; the service kept the password it had.
        QCOMPARE(ext5(), QString());
        // Asks the store directly, since the session is gone and has no digits left to compare.
        QCOMPARE(m_service->server->store().verifyPassword("snake", testing::kDemoPassword)->ext5, before);
        QVERIFY(!logText().contains("2468"));
    }

    // While the reset is out the keypad takes nothing, not even "取消".
    void keysWaitForTheAnswer() {
        openSettings("snake");
        // The delayed answer keeps the request out long enough for the taps below to fall into the
        // busy time.
        m_service->fault(kResetPath + "1357", "delay", 200, "", 300);
        const int pad = settings().setSafePassword();
        type(pad, "1357");
        type(pad, "1357");
        QVERIFY(nav.propsOf(pad).value("busy").toBool());
        nav.act(pad, "cancel");
        type(pad, "9");
        nav.act(pad, "key", "⌫");
        QVERIFY(nav.isOpen(pad));
        // Still the four digits of the confirmation: the 9 added none and "⌫" removed none.
        QCOMPARE(nav.propsOf(pad).value("entered").toInt(), 4);
        QTRY_VERIFY(!nav.isOpen(pad));
        QCOMPARE(requestsTo(kResetPath).size(), 1);
        QCOMPARE(ext5(), QString("1357"));
    }

    // maskedPath gets bare paths and whole error texts alike, so it has to find the digits in the
    // middle of a sentence and leave the query and the text after them intact.
    void httpLogMasksTheDigits() {
        QCOMPARE(HttpApi::maskedPath("/user/shortPwd/reset/2468"), QString("/user/shortPwd/reset/****"));
        QCOMPARE(HttpApi::maskedPath("Error transferring http://h/prod-api/user/shortPwd/reset/2468?x=1 - x"),
                 QString("Error transferring http://h/prod-api/user/shortPwd/reset/****?x=1 - x"));
        // An address with neither digits nor phone passes through unchanged.
        QCOMPARE(HttpApi::maskedPath("/order/list?pageSize=10"), QString("/order/list?pageSize=10"));
        // A member's phone, as sent and as Qt names the address in an error.
        QCOMPARE(HttpApi::maskedPath("/member/basic?phone=%2886%29139000001"),
                 QString("/member/basic?phone=(86******0001"));
        // The first three and last four characters stay, and each one between becomes a star:
        // 13900000001 has 11 characters, so 4 stars. The encoded number above is decoded first:
        // "(86)139000001" has 13 characters, so 6 stars.
        QCOMPARE(
            HttpApi::maskedPath("Error transferring http://h/prod-api/member/basic?phone=13900000001 - x"),
            QString("Error transferring http://h/prod-api/member/basic?phone=139****0001 - x"));
        // A member number is not a phone and stays readable.
        QCOMPARE(HttpApi::maskedPath("/member/basic?memberCd=10000001"),
                 QString("/member/basic?memberCd=10000001"));
    }

    // ---- WeChat ----

    void qrAddress() {
        openSettings("snake");
        const QString token = SpUtil::getToken();
        // Makes sure there is a real token, long enough not to turn up in the log by chance,
        // before its absence there is checked.
        QVERIFY(token.size() > 8);
        const QString address = settings().generateQRCode();
        QCOMPARE(address, AppConfig::restBaseUrl() + "user/wechat/bind?openid_type=vendaro&token=" + token);
        // One star per character of the token, so the logged address keeps its length and shape
        // without the value.
        QVERIFY(
            logText().contains("二维码地址: " + AppConfig::restBaseUrl() +
                               "user/wechat/bind?openid_type=vendaro&token=" + QString(token.size(), '*')));
        QVERIFY(!logText().contains(token));
        // Version 25 at level H takes the address; a text far too long for it draws nothing.
        QrCodeItem code;
        code.setVersion(25);
        code.setText(address);
        // A QR code has 17 + 4 × version modules per side: 17 + 4 × 25 = 117.
        QCOMPARE(code.modules(), 117);
        QVERIFY(!code.failed());
        // The version is fixed, so the code cannot grow to fit the extra 2000 characters and must
        // report failure instead.
        code.setText(address + QString(2000, 'x'));
        QVERIFY(code.failed());
    }

    void bindAndUnbind() {
        nav.setTimeScale(1);
        openSettings("snake");
        QCOMPARE(settings().wechatText(), QString("点击绑定"));
        // The same tap has two meanings: unbound it opens the QR dialog, bound it asks whether to
        // unbind.
        const int dialog = settings().tapWechat();
        QCOMPARE(nav.propsOf(dialog).value("title").toString(), QString("使用微信扫码登录"));
        const QString address = nav.propsOf(dialog).value("address").toString();
        // "我已绑定" before the phone confirmed: the dialog stays.
        nav.act(dialog, "bound");
        QTRY_VERIFY(!nav.propsOf(dialog).value("busy").toBool());
        QVERIFY(nav.isOpen(dialog));
        QCOMPARE(settings().wechatText(), QString("点击绑定"));
        // The phone opens the address and confirms.
        const QString token = QUrlQuery(QUrl(address)).queryItemValue("token");
        // Just the path and query of the dialog's address are used, so the page is opened with
        // exactly the token and type that the QR code carries.
        QVERIFY(
            m_service->raw("GET", QUrl(address).path() + "?" + QUrl(address).query()).contains("确认绑定"));
        // Percent-encoding keeps characters such as "+" or "=" in a token from being changed when
        // the form body is decoded.
        m_service->raw("POST", kBindPath + "?openid_type=vendaro", "token=" + QUrl::toPercentEncoding(token),
                       "application/x-www-form-urlencoded");
        nav.act(dialog, "bound");
        QTRY_VERIFY(!nav.isOpen(dialog));
        QCOMPARE(nav.snackBar().value("title").toString(), QString("恭喜"));
        QCOMPARE(nav.snackBar().value("message").toString(), QString("绑定成功"));
        QCOMPARE(settings().wechatText(), QString("已绑定"));
        nav.closeSnackBar();

        // Unbinding that fails keeps the confirmation and the binding.
        const int confirm = settings().tapWechat();
        QCOMPARE(nav.propsOf(confirm).value("message").toString(), QString("确认解绑微信吗？"));
        m_service->fault(kBindPath, "body", 200,
                         "{\"code\":500,\"message\":\"解绑失败，请稍后再试\",\"data\":null}");
        nav.act(confirm, "action", 1);
        QTRY_COMPARE(toast(), QString("解绑失败，请稍后再试"));
        // The confirmation must survive the failure, because the second try below presses the
        // button of this same overlay.
        QVERIFY(nav.isOpen(confirm));
        QCOMPARE(settings().wechatText(), QString("已绑定"));
        m_service->clearFaults();
        // Drops the failed DELETE from the record, so that the list below holds the successful one
        // alone.
        server().clearRequests();
        nav.act(confirm, "action", 1);
        QTRY_VERIFY(!nav.isOpen(confirm));
        QCOMPARE(requestsTo(kBindPath), QStringList{"DELETE " + kBindPath});
        QCOMPARE(toast(), QString("解绑成功"));
        QCOMPARE(settings().wechatText(), QString("点击绑定"));
        // isNull() is true for an explicit JSON null; a missing key would be undefined and fail
        // here.
        QVERIFY(profile("snake").value("openid").isNull());
    }

    // A profile that fails or does not read after "我已绑定": the dialog stays, with the reason.
    void boundProfileFails_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << "body"
                                 << "{\"code\":500,\"message\":\"服务繁忙\",\"data\":null}"
                                 << "服务繁忙";
        // Code 0 reports success, but the data is an array where the profile is read as an object,
        // so the failure arises in reading, not in the service.
        QTest::newRow("unreadable") << "body"
                                    << "{\"code\":0,\"message\":\"\",\"data\":[1,2]}"
                                    << "用户信息有误";
        QTest::newRow("malformed") << "malformed"
                                   << ""
                                   << "";
    }
    void boundProfileFails() {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        QFETCH(QString, message);
        nav.setTimeScale(1);
        openSettings("snake");
        const int dialog = settings().bindWechat();
        // "我已绑定" is answered by loading the profile again, so this is the request that has to
        // fail.
        m_service->fault("/prod-api/user/profile", kind, 200, body);
        nav.act(dialog, "bound");
        QTRY_VERIFY(!nav.propsOf(dialog).value("busy").toBool());
        QVERIFY(nav.isOpen(dialog));
        QVERIFY(!toast().isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(toast(), message);
        }
        // A failed load must not overwrite the user already in the session.
        QCOMPARE(layout().userName(), QString("snake"));
        nav.act(dialog, "cancel");
        QVERIFY(!nav.isOpen(dialog));
    }

    // ---- orders per page ----

    void pageSize_data() {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("pageSize");
        // One is the smallest size that takes effect; the rows with 0 and -3 expect the stored 10
        // to stay.
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("0 changes nothing") << 0 << 10;
        QTest::newRow("-3 changes nothing") << -3 << 10;
    }
    void pageSize() {
        QFETCH(int, chosen);
        QFETCH(int, pageSize);
        // Stored before signing in, so that the session starts with 10 whatever the previous row
        // left behind.
        SpUtil::setOrderPageSize(10);
        openSettings("snake");
        QCOMPARE(settings().pageSize(), 10);
        settings().changePageSize(chosen);
        // Lets the list request go out, or, for a refused size, gives a wrong one the time to
        // appear.
        settle();
        QCOMPARE(layout().pageSize(), pageSize);
        QCOMPARE(SpUtil::getOrderPageSize(), pageSize);
        const QStringList lists = requestsTo("/prod-api/order/list");
        if (chosen > 0) {
            QCOMPARE(lists.size(), 1);
            // The "&" ends the number: without it "pageSize=1" would also match "pageSize=10".
            QVERIFY2(lists[0].contains(QString("pageSize=%1&").arg(pageSize)), qPrintable(lists[0]));
            // The next start's load asks for as many.
            server().clearRequests();
            QCoro::waitFor(Registry::instance().get<StartOfDayLoad>().fetchData());
            const QStringList loaded = requestsTo("/prod-api/order/list");
            QCOMPARE(loaded.size(), 1);
            QVERIFY2(loaded[0].contains(QString("pageSize=%1&").arg(pageSize)), qPrintable(loaded[0]));
        } else {
            QVERIFY(lists.isEmpty());
        }
    }

    // A hand-edited page size of no orders reads as the default.
    void storedPageSizeOutOfRange() {
        for (const int stored : {0, -5}) {
            // Written straight to the preference store, as an edited file would have it, so that
            // the range check on reading is what gets tested.
            Registry::instance().get<PreferenceStore>().setInt("orderPageSize", stored);
            QCOMPARE(SpUtil::getOrderPageSize(), 10);
        }
        SpUtil::setOrderPageSize(10);
    }

    void pictureSwitch() {
        openSettings("snake");
        QVERIFY(settings().showProductPicture());
        settings().setShowProductPicture(false);
        QVERIFY(!layout().showProductPicture());
        // Back to on, the value this test itself expects at its start.
        settings().setShowProductPicture(true);
    }

    void printTimings() {
        SettingState& state = Registry::instance().get<SettingState>();
        QCOMPARE(state.printTimings().size(), 2);
        // A copy of the row's items, which later changes to the state do not touch; the check
        // after setPrintTiming therefore reads the state again.
        const QList<PrintTimingTick> kitchen = state.printTimings()[1].items;
        QCOMPARE(kitchen.size(), 4);
        QVERIFY(kitchen[2].checked);
        QVERIFY(!kitchen[3].checked);
        state.setPrintTiming(1, 3, true);
        QVERIFY(state.printTimings()[1].items[3].checked);
        state.setPrintTiming(7, 0, true);  // no such row: nothing
        state.setPrintTiming(1, 3, false);
    }

    // ---- the cashier mode ----

    void changeMode_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("firstItem");
        QTest::newRow("dine-in") << "table" << false << "餐桌";
        QTest::newRow("counter") << "snake" << false << "快速收银";
        // No menu item is expected here, since a failed change stays on the mode page.
        QTest::newRow("service fails") << "table" << true << "";
    }
    void changeMode() {
        QFETCH(QString, mode);
        QFETCH(bool, fails);
        QFETCH(QString, firstItem);
        nav.setTimeScale(1);  // the failure's toast stays long enough to be read
        openSettings("fresh");
        settings().nav2SwitchModePage();
        QCOMPARE(nav.routeNames(), QStringList{"/SwitchMode"});
        settle();
        // Counted once the mode page has settled, so its own creation is already included and the
        // checks below see just what the change adds.
        const int created = logCount("loading view oncreate");
        const int paused = logCount("loading view onPause");
        const int destroyed = logCount("loading view onDestroy");
        if (fails) {
            m_service->fault(kModePath, "body", 200, "{\"code\":500,\"message\":\"参数错误\",\"data\":null}");
        }
        server().clearRequests();
        SwitchCashierModeLogic& logic = Registry::instance().get<SwitchCashierModeLogic>();
        logic.changeCashierMode(mode);
        // The overlay is up as soon as the call returns, before any answer; it marks the time in
        // which the second tap is ignored.
        QCOMPARE(nav.overlayKinds(), QStringList{"loading"});
        QCOMPARE(nav.topProps().value("text").toString(), QString("初始化中"));
        logic.changeCashierMode(mode);  // a second tap while the first is out: nothing
        if (fails) {
            QTRY_COMPARE(toast(), QString("参数错误"));
            // On failure the overlay must go, or the page would stay covered and no other try
            // would be possible.
            QVERIFY(nav.overlayKinds().isEmpty());
            QCOMPARE(nav.routeNames(), QStringList{"/SwitchMode"});
        } else {
            QTRY_COMPARE(nav.currentRoute(), QString("/layout"));
            // The first menu entry depends on the mode, so it shows that the layout was rebuilt
            // from the new setting.
            QCOMPARE(layoutLogic().menuItems().first().label, firstItem);
            QCOMPARE(logCount("loading view onDestroy"), destroyed + 1);
        }
        // Exactly one PUT, although changeCashierMode was called twice.
        QCOMPARE(requestsTo(kModePath), QStringList{"PUT " + kModePath});
        QVERIFY(server().requestBodies().contains(
            QString("{\"configKey\":\"cashierMode\",\"configValue\":\"%1\"}").arg(mode).toUtf8()));
        // The change must not build the mode page a second time, not even on the way to the
        // layout.
        QCOMPARE(logCount("loading view oncreate"), created);
        // Covered by the overlay (and, on success, by the loading page before it goes).
        QVERIFY(logCount("loading view onPause") > paused);
        // The store of another user keeps its mode.
        QCOMPARE(server().store().cashierMode("S1001").value_or(""), QString("snake"));
    }

    // The page's lifecycle lines, in order: made, covered, gone.
    void modePageLifecycle() {
        openSettings("snake");
        // A position in characters of the decoded text, which is also how mid() counts below; it
        // cuts off the lifecycle lines of earlier tests.
        const qsizetype from = logText().size();
        settings().nav2SwitchModePage();
        settle();
        // The overlay covers the page, and that is what brings the pause line; replacing the route
        // afterwards brings the destroy line.
        const int loading = ToastUtil::showLoading("x");
        settle();
        ToastUtil::hideLoading(loading);
        nav.replaceAll("/layout");
        settle();
        const QString lines = logText().mid(from);
        const qsizetype created = lines.indexOf("loading view oncreate");
        const qsizetype paused = lines.indexOf("loading view onPause");
        const qsizetype destroyed = lines.indexOf("loading view onDestroy");
        // indexOf gives -1 for a missing line, so with created at 0 or more the two comparisons
        // prove both that the other lines exist and that they come in order.
        QVERIFY(created >= 0 && paused > created && destroyed > paused);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc code has to be included here, after the
// class.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
