/*
 * Drives the login page with real clicks and key presses and checks the outcome in the navigator,
 * the stored preferences, the page inputs, the log file and the service. One service and one data
 * directory live for the whole run, while the view is started before each case and stopped after
 * it. Preferences therefore carry over from case to case, and only the token is removed in
 * between. Cases that need a restarted program call stop() and start() themselves.
 */
#include "ServiceFixture.h"
#include "ViewFixture.h"
#include "components/shell/Shell.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/login/LoginState.h"
#include "startup/App.h"
#include "utils/SpUtil.h"

#include <ZXing/ReadBarcode.h>
#include <QQmlApplicationEngine>

// The login page through its real view, against the stand-in service.
class LoginViewTest : public testing::ViewTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Created once in initTestCase() and shared by every case, so whatever the service keeps
    // outlives a single view.
    std::unique_ptr<testing::ServiceFixture> m_service;

    void start() {
        // The load every start runs ends on the login page again (no token).
        m_window = m_view.start();
        // The route is awaited first, then the running loads, then the button, so a case begins
        // with a page that can be clicked.
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
        QTRY_VERIFY(item("loginButton"));
    }

    void stop() {
        m_view.stop();
        m_window = nullptr;
    }

    // Replaces the content of an input through key events: select all, Backspace, then one click
    // per character. An empty text therefore just clears the input. Characters go through
    // toLatin1(), so the text has to stay within Latin-1.
    void type(const QString& name, const QString& text) {
        QQuickItem* input = item(name);
        QVERIFY(input);
        QMetaObject::invokeMethod(input, "forceActiveFocus");
        QMetaObject::invokeMethod(input, "selectAll");
        QTest::keyClick(m_window, Qt::Key_Backspace);
        for (const QChar c : text) {
            QTest::keyClick(m_window, c.toLatin1());
        }
    }

    // Every route the navigator shows from now on: a quick load passes "/loading" between two looks.
    QStringList& followRoutes() {
        m_routes.clear();
        // Drops the connection of an earlier call, which would otherwise append alongside the new
        // one. Disconnecting the initial empty handle does nothing.
        QObject::disconnect(m_following);
        m_following = QObject::connect(&nav, &Navigator::stackChanged, m_window, [this] {
            // On an empty list value(-1) yields an empty string, so the first route is recorded.
            // Repeats in a row collapse: "/login", "/loading", "/loading", "/layout" leaves three
            // entries.
            if (m_routes.value(m_routes.size() - 1) != nav.currentRoute()) {
                m_routes.append(nav.currentRoute());
            }
        });
        // A reference to the member, so the caller's list keeps growing while events run; the next
        // call clears it.
        return m_routes;
    }
    QStringList m_routes;
    QMetaObject::Connection m_following;

    QString qrAddressOnScreen() {
        // One byte per pixel is what the Lum format below expects. The view does not copy the
        // pixels, so the image has to stay alive until the barcode is read.
        const QImage shot = m_window->grabWindow().convertToFormat(QImage::Format_Grayscale8);
        // The row stride is passed explicitly because QImage pads each row to a multiple of four
        // bytes: a width of 1022 takes 1024 bytes.
        const ZXing::ImageView view(shot.constBits(), shot.width(), shot.height(), ZXing::ImageFormat::Lum,
                                    int(shot.bytesPerLine()));
        const auto result =
            ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        return result.isValid() ? QString::fromStdWString(result.text()) : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        testing::ViewFixture::prepare(m_dir, "PlattixLoginTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
    }

    void init() { start(); }
    // Qt Test also calls this after a failed case, so a case that breaks off half-way leaves no
    // token for the next one.
    void cleanup() {
        // Every case starts on the login page: no token survives a case.
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        stop();
    }

    void emptyFieldsAreRefused() {
        testing::saveScreenshot(m_window, "login-page");
        type("accountInput", "");
        tap("loginButton");
        // Compared without waiting: the refusal has to be on screen as soon as the click returns.
        QCOMPARE(toast(), QString("用户名不能为空"));
        type("accountInput", "snake");
        type("passwordInput", "");
        tap("loginButton");
        QCOMPARE(toast(), QString("密码不能为空"));
        QCOMPARE(nav.overlayKinds(), QStringList{});
    }

    void wrongPasswordShowsTheServiceMessage() {
        type("accountInput", "snake");
        type("passwordInput", "wrong");
        tap("loginButton");
        // This text comes from the service's answer, hence the waiting compare. Once it shows, the
        // progress overlay must already be closed.
        QTRY_COMPARE(toast(), QString("用户名或密码错误"));
        QCOMPARE(nav.overlayKinds(), QStringList{});  // "登录中" is gone
        QCOMPARE(nav.stackNames(), QStringList{"/login"});
    }

    void rememberedLoginFillsTheInputsAfterARestart() {
        // A tap toggles, so this relies on the choice being off, as it is in the fresh data
        // directory when the earlier cases leave it alone.
        tap("rememberLabel");  // the label stores the choice
        QVERIFY(SpUtil::isRemember());
        type("accountInput", "snake");
        type("passwordInput", testing::kDemoPassword);
        testing::saveScreenshot(m_window, "login-filled");
        tap("loginButton");
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QVERIFY(!SpUtil::getToken().isEmpty());
        QVERIFY(Registry::instance().get<LoadingLogic>().loadsStarted() >= 1);
        SpUtil::removeToken();  // the next start shows the login page again
        testing::settle(Registry::instance().get<PreferenceStore>());

        stop();
        start();
        // Follows the remembered name from the stored preference through the page state to the
        // visible input.
        QCOMPARE(SpUtil::getUserName(), QString("snake"));
        QCOMPARE(Registry::instance().get<LoginState>().userName(), QString("snake"));
        QCOMPARE(item("accountInput")->property("text").toString(), QString("snake"));
        QCOMPARE(item("passwordInput")->property("text").toString(), testing::kDemoPassword);
        QVERIFY(Registry::instance().get<LoginState>().remember());
        testing::saveScreenshot(m_window, "login-remembered");
        QVERIFY(!testing::readAll(m_dir.filePath("app_log.log")).contains(testing::kDemoPassword));
    }

    void loginWithoutRememberForgetsTheInputs() {
        // The choice may still be on from the case before, or off when this case runs alone;
        // tapping only when it is on works for both.
        if (SpUtil::isRemember()) {
            tap("rememberLabel");
        }
        QVERIFY(!SpUtil::isRemember());
        type("accountInput", "snake");
        type("passwordInput", testing::kDemoPassword);
        tap("loginButton");
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        stop();
        start();
        QCOMPARE(item("accountInput")->property("text").toString(), QString(""));
        QCOMPARE(item("passwordInput")->property("text").toString(), QString(""));
    }

    void theCheckBoxAloneStoresNothing() {
        // Compares with the value found at the start, so the order of cases does not matter: with
        // false stored, the state turns true and the preference stays false.
        const bool stored = SpUtil::isRemember();
        tap("rememberBox");
        QCOMPARE(Registry::instance().get<LoginState>().remember(), !stored);
        QCOMPARE(SpUtil::isRemember(), stored);
    }

    void dialogsOfThePage() {
        tap("forgotPassword");
        QTRY_VERIFY(item("dialogAction_0"));
        QCOMPARE(nav.propsOf(nav.topOverlay()).value("message").toString(), QString("请联系客户经理"));
        testing::saveScreenshot(m_window, "login-forgot-password");
        tap("dialogAction_0");
        // Both dialogs name their button dialogAction_0. Waiting for the first to go ensures that
        // the next lookup finds the button of the second.
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        tap("providerInfo");
        QTRY_VERIFY(item("dialogAction_0"));
        QCOMPARE(nav.propsOf(nav.topOverlay()).value("title").toString(), QString("Vendaro支付"));
        testing::saveScreenshot(m_window, "login-provider-info");
        tap("dialogAction_0");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
    }

    void qrLoginEndToEnd() {
        tap("qrLoginButton");
        QTRY_VERIFY(item("loginQrCode"));
        const QString loginId = nav.propsOf(nav.topOverlay()).value("loginId").toString();
        // Three lowercase hex digits, a hyphen and twelve more.
        QVERIFY(QRegularExpression("^[0-9a-f]{3}-[0-9a-f]{12}$").match(loginId).hasMatch());
        // The service has to hold the connection before sendToLogin() can reach this id.
        QTRY_COMPARE(m_service->server->webSocketCount(loginId), 1);
        QCOMPARE(item("loginQrCode")->property("modules").toInt(), 65);
        testing::saveScreenshot(m_window, "login-qr");
        const QString address = qrAddressOnScreen();
        QCOMPARE(address, QString("http://127.0.0.1:%1/prod-api/user/scan/%2?openid_type=vendaro")
                              .arg(m_service->port)
                              .arg(loginId));

        // The greeting changes nothing; a message that is no token shows the failure.
        m_service->server->sendToLogin(loginId, "{\"message\":\"连接成功\"}");
        m_service->server->sendToLogin(loginId, "not a token");
        QTRY_COMPARE(nav.snackBar().value("title").toString(), QString("登录失败"));
        QCOMPARE(nav.snackBar().value("message").toString(), QString("not a token"));
        nav.closeSnackBar();

        // The phone confirms on the scan page; the token arrives over the WebSocket.
        const QStringList& routes = followRoutes();
        const QUrl url(address);
        QVERIFY(m_service->raw("GET", url.path() + "?" + url.query()).contains("确认登录"));
        // Percent-encoding keeps characters such as "&" or "+" in the password from being read as
        // form syntax.
        m_service->raw("POST", url.path() + "?" + url.query(),
                       "username=snake&password=" + QUrl::toPercentEncoding(testing::kDemoPassword),
                       "application/x-www-form-urlencoded");
        // The recorded list is searched, so this still holds after the navigator has moved on from
        // "/loading".
        QTRY_VERIFY(routes.contains("/loading"));
        // Checked before the log search, since an empty string counts as contained in any text.
        QVERIFY(!SpUtil::getToken().isEmpty());
        QVERIFY(!testing::readAll(m_dir.filePath("app_log.log")).contains(SpUtil::getToken()));
    }

    // A password login closes every QR connection: a phone confirming an older code later switches the
    // terminal to no other account, and its page says so.
    void aPasswordLoginEndsTheQrCodes() {
        auto& logic = Registry::instance().get<LoginLogic>();
        // Opens the connection directly on the logic, so no QR dialog covers the inputs typed into
        // below.
        const QString loginId = logic.connectWebSocket();
        QTRY_COMPARE(m_service->server->webSocketCount(loginId), 1);
        type("accountInput", "snake");
        type("passwordInput", testing::kDemoPassword);
        const QStringList& routes = followRoutes();
        tap("loginButton");
        QTRY_VERIFY(routes.contains("/loading"));
        const QString token = SpUtil::getToken();
        // The late confirmation is sent only after the service has seen the connection close;
        // otherwise it could still find a waiting terminal.
        QTRY_COMPARE(m_service->server->webSocketCount(loginId), 0);
        // Sent as a browser does: every character percent-escaped, a space as "+".
        QByteArray password;
        for (const char c : testing::kDemoPassword.toUtf8()) {
            // "a" becomes "%61". The uchar cast keeps bytes from 0x80 up from turning negative
            // where char is signed.
            password += "%" + QByteArray::number(uchar(c), 16).toUpper();
        }
        const QByteArray page = m_service->raw("POST", "/prod-api/user/scan/" + loginId,
                                               "username=snake&password=" + password + "&note=a+b",
                                               "application/x-www-form-urlencoded");
        QVERIFY2(QString::fromUtf8(page).contains("没有在等待"), page.constData());
        // The token from the password login must be unchanged after the phone's attempt.
        QCOMPARE(SpUtil::getToken(), token);
    }

    void theWebSocketComesBackAfterADrop() {
        auto& logic = Registry::instance().get<LoginLogic>();
        const QString first = logic.connectWebSocket();
        const QString second = logic.connectWebSocket();
        QVERIFY(first != second);
        QTRY_COMPARE(logic.openConnections(), 2);
        m_service->server->dropWebSockets();
        // Seeing zero first matters: without it, the counts below could be met by the connections
        // from before the drop. Each one has to return under its own id.
        QTRY_COMPARE(logic.openConnections(), 0);
        QTRY_COMPARE(m_service->server->webSocketCount(first), 1);
        QTRY_COMPARE(m_service->server->webSocketCount(second), 1);
    }

    // Last: after the walk, the program's log, settings and saved cart hold none of the secrets used.
    void leavesNoSecrets() {
        // Qt Test runs the slots in declaration order, so new cases belong above this one to be
        // covered by the search. Comparing with an empty list makes a failure print a hit.
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }
};

PLATTIX_TEST_MAIN(LoginViewTest)
#include "tst_login_view.moc"
