/*
 * Takes one new store from its first sign-in to logging out, in a single session. The view is
 * started once in initTestCase() and stopped in cleanupTestCase(), so each test begins where the
 * one before it ended. chooseTheMode() signs in and opens the layout, setThePassword() moves on to
 * the settings page, and the two tests after it work on that page. None of them can be run alone
 * or moved. The checks compare the texts on screen with the saved settings, and the QR code is
 * read back from the picture of the window.
 */
#include "PreferencesFixture.h"
#include "ServiceFixture.h"
#include "ViewFixture.h"
#include "components/ScreenUtil.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/setting/SettingLogic.h"
#include "session/LayoutState.h"
#include "utils/SpUtil.h"

#include <ZXing/ReadBarcode.h>

// A new store through the real views: the mode choice, then the settings page with its keypads, the
// WeChat dialog, the page size and logging out.
class SettingsViewTest : public testing::ViewTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<testing::ServiceFixture> m_service;

    // The keypad has slid in: its panel rests on the window's bottom edge, where taps find its keys.
    bool padInPlace() {
        // Polls for up to ten seconds and returns false if the pad never arrives, so callers wrap
        // it in QVERIFY. While the pad does not exist yet the condition is simply false. The half
        // pixel allows for rounding in a scaled layout.
        return QTest::qWaitFor(
            [this] {
                QQuickItem* pad = item("safePasswordPad");
                return pad && pad->mapToScene(QPointF(0, pad->height())).y() <= m_window->height() + 0.5;
            },
            10000);
    }
    QString accessible(const QString& name) { return m_view.accessibleName(name); }
    LayoutState& layout() { return Registry::instance().get<LayoutState>(); }
    // Reads the code from the rendered window, so it tests what a phone would see and not just the
    // data behind it. Returns an empty string when no code can be read.
    QString qrOnScreen() {
        const QImage picture = m_window->grabWindow().convertToFormat(QImage::Format_Grayscale8);
        // The view only points into the picture's pixels, so the picture has to live until the
        // reading is done. The row length is passed separately because QImage pads each row to
        // four bytes: a width of 1501 takes 1504.
        const ZXing::ImageView view(picture.constBits(), picture.width(), picture.height(),
                                    ZXing::ImageFormat::Lum, int(picture.bytesPerLine()));
        const auto result =
            ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        return result.isValid() ? QString::fromStdWString(result.text()) : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        testing::ViewFixture::prepare(m_dir, "PlattixSettingsViewTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        m_window = m_view.start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
        // A size that counts as a large screen. The tests that shrink the window come back to it
        // before they go on.
        m_window->resize(1500, 1000);
    }

    // Runs after the last test, so the view is still up during the secrets check.
    void cleanupTestCase() {
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        m_view.stop();
    }

    // A store without a mode starts on the choice; "轻餐模式" saves it and loads the counter layout.
    void chooseTheMode() {
        LoginLogic& login = Registry::instance().get<LoginLogic>();
        login.setUserName("fresh");
        login.setPassword(testing::kDemoPassword);
        login.login();
        // The choice page is the whole stack here: a store without a mode does not reach the
        // layout first.
        QTRY_COMPARE_WITH_TIMEOUT(nav.stackNames(), QStringList{"/SwitchMode"}, 30000);
        QTRY_VERIFY(showing("switchModePage"));
        QCOMPARE(accessible("tableModeCard"), QString("正餐模式"));
        QCOMPARE(accessible("snakeModeCard"), QString("轻餐模式"));
        QCOMPARE(accessible("modeHeading"), QString("请选择经营模式"));
        // The call names the items that lie outside the window, so an empty string is the pass.
        QCOMPARE(m_view.outsideWhenSettled({"modeHeading", "tableModeCard", "snakeModeCard"}), QString());
        shot("switch-mode");
        // Narrow enough to switch to the small layout. The wait for smallScreen() comes before the
        // positions are checked, as the resize takes effect later.
        m_window->resize(500, 900);
        QTRY_VERIFY(ScreenUtil::instance().smallScreen());
        QTest::qWait(100);
        QCOMPARE(m_view.outsideWhenSettled({"modeHeading", "tableModeCard", "snakeModeCard"}), QString());
        shot("switch-mode-small");
        m_window->resize(1500, 1000);
        QTRY_VERIFY(!ScreenUtil::instance().smallScreen());

        tap("snakeModeCard");
        QTRY_COMPARE_WITH_TIMEOUT(nav.stackNames(), QStringList{"/layout"}, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Registry::instance().get<LoadingLogic>().loadsRunning(), 0, 30000);
        QTRY_VERIFY(showing("menuItem_快速收银"));
        // The tapped card must end up as the mode "snake", not merely open a page.
        QCOMPARE(layout().cashierMode(), QString("snake"));
    }

    // The settings page: its cells, a new numeric password by taps, the lock with it, the old one asked
    // first the next time.
    void setThePassword() {
        tap("menuItem_管理");
        QTRY_VERIFY(showing("settingPage"));
        QCOMPARE(accessible("accountCell"), QString("账号信息：新店店长"));
        QCOMPARE(accessible("wechatCell"), QString("绑定微信：点击绑定"));
        QCOMPARE(accessible("safePasswordCell"), QString("数字密码：点击设置"));
        // The starting value that pageSizeAndLogOut() counts down from.
        QCOMPARE(accessible("pageSizeCell"), QString("每页展示订单数：10"));
        QCOMPARE(m_view.outsideWhenSettled({"switchModeCell", "pageSizeStepper", "pictureSwitch",
                                            "printerRefresh", "accountCell", "wechatCell", "safePasswordCell",
                                            "timing_0_0", "timing_1_3"}),
                 QString());
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        shot("settings");

        tap("safePasswordCell");
        QVERIFY(padInPlace());
        // With no password set yet, the pad asks for a new one straight away and offers no way to
        // recover an old one.
        QCOMPARE(item("safePasswordTitle")->property("text").toString(), QString("请输入新的数字密码"));
        QVERIFY(!showing("safePasswordForgot"));
        QCOMPARE(
            m_view.outsideWhenSettled({"safePasswordTitle", "safePasswordCancel", "safeKey_0", "safeKey_9"}),
            QString());
        shot("safe-password-new");
        keys("1234");
        // The first entry is not saved yet. The pad stays open and asks for the same digits again,
        // and closes when they match.
        QCOMPARE(item("safePasswordTitle")->property("text").toString(), QString("请再次输入数字密码"));
        keys("1234");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        QTRY_COMPARE(accessible("safePasswordCell"), QString("数字密码：点击修改"));

        // Locks and unlocks with the digits just chosen, which shows that the new password is
        // really in force.
        tap("lockButton");
        QTRY_VERIFY(showing("lockView"));
        tap("unlockButton");
        QVERIFY(padInPlace());
        keys("1234");
        QTRY_VERIFY(!layout().isLocked());
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});

        tap("safePasswordCell");
        QVERIFY(padInPlace());
        // Now that a password exists, the same cell asks for the old one first and the "忘记密码" link
        // appears.
        QCOMPARE(item("safePasswordTitle")->property("text").toString(), QString("请输入旧的数字密码"));
        QVERIFY(showing("safePasswordForgot"));
        QCOMPARE(accessible("safePasswordForgot"), QString("忘记密码"));
        QCOMPARE(m_view.outsideWhenSettled({"safePasswordForgot", "safeKey_0"}), QString());
        shot("safe-password-old");
        tap("safePasswordForgot");
        QTRY_COMPARE(nav.topProps().value("title").toString(), QString("忘记密码？"));
        QTRY_VERIFY(item("dialogAction_0"));
        tap("dialogAction_0");  // 知道了
        // The hint opened on top of the pad, so closing it must leave the pad as the one overlay.
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"safePassword"});
        // Nothing was typed, so the password is still the one set above.
        tap("safePasswordCancel");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
    }

    // The QR code on screen is the binding address.
    void theWechatDialog() {
        tap("wechatCell");
        QTRY_VERIFY(showing("wechatBindDialog"));
        QTest::qWait(200);
        // Read while the dialog is on top, as topProps() belongs to the topmost overlay.
        const QString address = nav.topProps().value("address").toString();
        QVERIFY(address.contains("user/wechat/bind?openid_type=vendaro&token="));
        QCOMPARE(accessible("wechatBindDone"), QString("我已绑定"));
        QCOMPARE(accessible("wechatBindTitle"), QString("使用微信扫码登录"));
        QVERIFY(!showing("wechatQrFailed"));
        QCOMPARE(m_view.outsideWhenSettled(
                     {"wechatBindDialog", "wechatQrCode", "wechatBindCancel", "wechatBindDone"}),
                 QString());
        shot("wechat-bind");
        // Compares the full address, token included, with the text decoded from the screen.
        QCOMPARE(qrOnScreen(), address);
        tap("wechatBindCancel");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
    }

    // Orders per page by the keyboard on the stepper, pictures off, then log out.
    void pageSizeAndLogOut() {
        QQuickItem* stepper = item("pageSizeStepper");
        QVERIFY(stepper);
        // Key events go to the item with focus, so the stepper must have it before the loop.
        stepper->forceActiveFocus();
        // Nine steps down from 10 give 1.
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(m_window, Qt::Key_Down);
        }
        QTRY_COMPARE(layout().pageSize(), 1);
        // The saved setting has to follow the layout's value, or the choice would be lost at the
        // next start.
        QCOMPARE(SpUtil::getOrderPageSize(), 1);
        QCOMPARE(accessible("pageSizeCell"), QString("每页展示订单数：1"));
        tap("pictureSwitch");
        QTRY_VERIFY(!layout().showProductPicture());
        m_window->resize(500, 900);
        QTRY_VERIFY(ScreenUtil::instance().smallScreen());
        QTest::qWait(100);
        shot("settings-small");
        m_window->resize(1500, 1000);
        QTRY_VERIFY(!ScreenUtil::instance().smallScreen());

        tap("accountCell");
        QTRY_COMPARE(nav.topProps().value("message").toString(), QString("确认退出？"));
        QTRY_VERIFY(item("dialogAction_1"));
        // The second button confirms. Both the page stack and the saved token are then checked,
        // since going back to the login page alone would not prove the session ended.
        tap("dialogAction_1");  // 确定
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QVERIFY(SpUtil::getToken().isEmpty());
    }

    // Last: after the walk, the program's log, settings and saved cart hold none of the secrets used.
    void leavesNoSecrets() {
        // Runs after logging out, with the view still open.
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }
};

QTEST_MAIN(SettingsViewTest)
#include "tst_settings_view.moc"
