/*
 * Checks the prompts that flows ask for through Prompts, first with nothing installed and then
 * with the kit's dialogs behind it. Without an installed object a request returns 0 and its
 * callback is not run. With one, the returned id names an open dialog in the shared Navigator,
 * whose buttons the test presses.
 */
#include "TestSupport.h"
#include "components/kit/BrnPrompts.h"
#include "core/support/ScopeGuard.h"
#include "flows/Prompts.h"

#include <QTemporaryDir>

// The dialogs flows ask for: none without the kit, the kit's dialog once installed.
class PromptsTest : public QObject {
    Q_OBJECT
    Navigator& nav = Navigator::instance();
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The log goes into the temporary directory, which is removed together with the test object.
    void initTestCase() {
        Log::setFilePath(m_dir.filePath("app_log.log"));
        nav.setRoutes({{"/page", {}}});
    }

    void init() {
        testing::resetShell();
        nav.push("/page");
    }

    void withoutTheKitNothingIsShown() {
        bool called = false;
        QCOMPARE(Prompts::instance().confirm("订单号 1", "恢复上次的购物车？", {"取消", "确定"},
                                             [&](int) { called = true; }),
                 0);
        QCOMPARE(Prompts::instance().notice("忘记密码？", "请联系客户经理", "知道了"), 0);
        QVERIFY(!called);
    }

    void installedTheyAreTheKitsDialogs() {
        BrnPrompts prompts;
        Prompts::install(&prompts);
        // Declared after prompts, so it runs first on the way out: the pointer is withdrawn before
        // the object it points to is destroyed.
        const ScopeGuard uninstall([] { Prompts::install(nullptr); });  // also when a check fails
        int pressed = -1;
        const int id = Prompts::instance().confirm("订单号 1", "恢复上次的购物车？", {"取消", "确定"},
                                                   [&](int index) { pressed = index; });
        QCOMPARE(nav.propsOf(id).value("title").toString(), QString("订单号 1"));
        QCOMPARE(nav.propsOf(id).value("message").toString(), QString("恢复上次的购物车？"));
        QCOMPARE(nav.propsOf(id).value("actions").toStringList(), (QStringList{"取消", "确定"}));
        nav.act(id, "action", 1);
        QCOMPARE(pressed, 1);
        QVERIFY(nav.isOpen(id));  // the caller closes it
        nav.tapBarrier(id);
        QVERIFY(!nav.isOpen(id));

        // Unlike confirm(), a notice has no callback and closes itself when its button is pressed.
        const int notice = Prompts::instance().notice("忘记密码？", "请联系客户经理", "知道了");
        QCOMPARE(nav.propsOf(notice).value("actions").toStringList(), QStringList{"知道了"});
        nav.act(notice, "action", 0);
        QVERIFY(!nav.isOpen(notice));
    }
};

PLATTIX_TEST_MAIN(PromptsTest)
#include "tst_prompts.moc"
