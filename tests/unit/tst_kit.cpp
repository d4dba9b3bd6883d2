/*
 * Checks the kit's toasts, dialogs, loading overlays, theme lookup and size tokens by what they
 * leave in the shared Navigator, without looking at drawn items. A case opens an overlay through
 * the kit, gets its id, plays the user's part with act(), tapBarrier() or back(), and then asks
 * whether that id is still open. The Navigator, themes, theme configurator and screen sizes are
 * singletons, so what a case changes in them outlives it unless it is put back or reset.
 */
#include "TestSupport.h"
#include "components/ScreenUtil.h"
#include "components/kit/BrnDialog.h"
#include "components/kit/BrnSafeDialog.h"
#include "components/kit/BrnThemeConfigurator.h"
#include "res/Themes.h"
#include "utils/ToastUtil.h"

class KitTest : public QObject {
    Q_OBJECT
    Navigator& nav = Navigator::instance();

private Q_SLOTS:
    void initTestCase() { nav.setRoutes({{"/page", {}}}); }

    // Leaves exactly one page on the stack. Several cases compare the stack with "/page" to prove
    // that closing an overlay did not also close the page under it.
    void init() {
        testing::resetShell();
        nav.push("/page");
    }

    // The rows sit on both sides of the steps: the time changes between 3 and 4 characters and
    // again between 20 and 21, and 100 characters stay at 5 seconds.
    void toastDuration_data() {
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("seconds");
        QTest::newRow("3 characters") << 3 << 1;
        QTest::newRow("4 characters") << 4 << 2;
        QTest::newRow("20 characters") << 20 << 2;
        QTest::newRow("21 characters") << 21 << 3;
        QTest::newRow("100 characters") << 100 << 5;
    }

    void toastDuration() {
        QFETCH(int, characters);
        QFETCH(int, seconds);
        // The repeated character lies outside ASCII. Three of them are 9 bytes in UTF-8, so a
        // length taken in bytes would not match the table.
        QCOMPARE(BrnToast::durationSeconds(QString(characters, QChar(0x6CA1))), seconds);
    }

    void oneToastAtATimeAndItGoesByItself() {
        // Shortens the Navigator's timed waits so the toast ends well within the time QTRY_VERIFY
        // keeps trying. The scale is shared and goes back to 1 at the end.
        nav.setTimeScale(0.01);
        BrnToast::show("第一条");
        // A new toast replaces the one showing instead of queueing behind it; the id proves that
        // the visible one is the second.
        const int second = BrnToast::show("第二条");
        QCOMPARE(nav.toast().value("text").toString(), QString("第二条"));
        QCOMPARE(nav.toast().value("id").toInt(), second);
        QTRY_VERIFY(nav.toast().isEmpty());
        nav.setTimeScale(1);
    }

    void dialogButtonsCallBackWithoutClosing() {
        int cancelled = 0;
        int confirmed = 0;
        const int id = BrnDialogManager::showConfirmDialog(
            "确认退款?", [&] { ++cancelled; }, [&] { ++confirmed; }, "退款");
        QCOMPARE(nav.propsOf(id).value("actions").toStringList(), (QStringList{"取消", "确定"}));
        // The index follows the order of the action labels: 0 is the cancel button, 1 the confirm
        // button. Neither closes the dialog, so a caller has to close it in its callback.
        nav.act(id, "action", 0);
        nav.act(id, "action", 1);
        QCOMPARE(cancelled, 1);
        QCOMPARE(confirmed, 1);
        QVERIFY(nav.isOpen(id));
        nav.tapBarrier(id);  // tapping outside closes it
        QVERIFY(!nav.isOpen(id));
    }

    void singleButtonDialogIsTheRefundRecord() {
        int confirmed = 0;
        const int id = BrnDialogManager::showSingleButtonDialog("流水号 123", [&] { ++confirmed; });
        QCOMPARE(nav.propsOf(id).value("title").toString(), QString("退款流水"));
        QCOMPARE(nav.propsOf(id).value("actions").toStringList(), QStringList{"确定"});
        nav.act(id, "action", 0);
        QCOMPARE(confirmed, 1);
        QVERIFY(!nav.isOpen(id));  // "确定" closes it
    }

    // Loading dialogs form a stack: dismiss() takes the last one shown and runs that dialog's
    // callback, leaving the earlier one open.
    void safeDismissClosesTheNewestOnly() {
        int goneFirst = 0;
        int goneSecond = 0;
        const int first = BrnLoadingDialog::show([&] { ++goneFirst; });
        const int second = BrnLoadingDialog::show([&] { ++goneSecond; });
        QCOMPARE(nav.propsOf(first).value("text").toString(), QString("加载中..."));

        BrnLoadingDialog::dismiss();
        QVERIFY(nav.isOpen(first));
        QVERIFY(!nav.isOpen(second));
        QCOMPARE(goneSecond, 1);

        BrnLoadingDialog::dismiss();
        QVERIFY(!nav.isOpen(first));
        QCOMPARE(goneFirst, 1);

        BrnLoadingDialog::dismiss();  // nothing left: the page stays
        QCOMPARE(nav.stackNames(), QStringList{"/page"});
    }

    // Going back closes the dialog without dismiss(). Its entry has to leave the stack all the
    // same, or the later dismiss() would act on a dialog that is already gone.
    void safeDialogClosedByGoingBackLeavesTheTagStack() {
        BrnLoadingDialog::show();
        nav.back();
        QVERIFY(BrnSafeDialog::stack().isEmpty());
        BrnLoadingDialog::dismiss();
        QCOMPARE(nav.stackNames(), QStringList{"/page"});
    }

    void loadingOverlayAndHideLoading() {
        ToastUtil::hideLoading(0);  // nothing open: nothing happens
        QCOMPARE(nav.stackNames(), QStringList{"/page"});
        const int id = ToastUtil::showLoading("创建订单中", true);
        QCOMPARE(nav.propsOf(id).value("showCancel").toBool(), true);
        nav.tapBarrier(id);  // a loading overlay is not dismissed by a tap outside
        QVERIFY(nav.isOpen(id));
        nav.act(id, "cancel");
        QVERIFY(!nav.isOpen(id));
        // It closes its own overlay, not one opened over it meanwhile.
        const int paying = ToastUtil::showLoading("支付中");
        const int over = ToastUtil::showLoading("等待用户支付");
        // Hides by id while a newer overlay lies on top. Closing whatever is topmost would take
        // away the wrong one.
        ToastUtil::hideLoading(paying);
        QVERIFY(nav.isOpen(over));
        ToastUtil::hideLoading(over);
        QCOMPARE(nav.stackNames(), QStringList{"/page"});
    }

    void snackBarDefaults() {
        ToastUtil::showSnackBar("支付失败", "余额不足");
        QCOMPARE(nav.snackBar().value("color").value<QColor>(), QColor(Qt::red));
        nav.closeSnackBar();
    }

    // An unknown id falls back to the global configuration: a width of 300 at first, and 320 once
    // a changed copy is registered under the global id.
    void themeLookupFallsBackToTheDefault() {
        auto& configurator = BrnThemeConfigurator::instance();
        QCOMPARE(configurator.getConfig("unknown").dialogConfig.dialogWidth.value(), 300);
        QCOMPARE(KitStyle::gridValue(""), QString("--"));
        QCOMPARE(KitStyle::gridValue("12"), QString("12"));
        BrnAllThemeConfig global = BrnThemeConfigurator::defaultConfig();
        global.dialogConfig.dialogWidth = 320;
        configurator.registerConfig(BrnThemeConfigurator::kGlobalConfigId, global);
        QCOMPARE(configurator.getConfig("unknown").dialogConfig.dialogWidth.value(), 320);
    }

    void kitColoursLookTheSameInBothModes() {
        auto& theme = Themes::instance();
        // Remembered because the theme object is shared; the mode is put back at the end.
        const bool wasDark = theme.dark();
        for (const bool dark : {false, true}) {
            theme.setDark(dark);
            QCOMPARE(theme.kitText(), QColor(0x22, 0x22, 0x22));
            // The calendar's band: its action colour lightened on white.
            QCOMPARE(theme.kitBand(), QColor(0xDD, 0xEE, 0xFF));
            QCOMPARE(theme.success(), QColor(0x4C, 0xAF, 0x50));
        }
        theme.setDark(true);
        QCOMPARE(theme.pageBackdrop(), theme.background());
        theme.setDark(wasDark);
    }

    // The design size is 812 by 375. At half of it the tokens stop at 13 and 380, well above half
    // of the 14 and 480 they have on the large screen, and at twice the design they do not double.
    void sizeTokensScaleDownToTheirFloor() {
        auto& screen = ScreenUtil::instance();
        screen.setSize(406, 187.5);  // half the design
        QCOMPARE(screen.textBody(), 13.0);
        QCOMPARE(screen.dialogWidthXl(), 380.0);
        screen.setSize(1624, 750);  // twice the design
        QCOMPARE(screen.textBody(), 14.0);
        QCOMPARE(screen.dialogWidthXl(), 480.0);
        screen.setSize(1500, 1000);
    }
};

PLATTIX_TEST_MAIN(KitTest)
#include "tst_kit.moc"
