/*
 * Starts the application's views anew for each test and checks what appears on the window, on the
 * navigator's stack and in the log. The stored token decides the first page: login without one,
 * the loading page with one. Settings live in one directory for the whole run, so a test that
 * stores a token has to remove it for the next ones to begin at login. Other tests open overlays,
 * build a small QML scene, simulate a drag or add a route, and most save screenshots on the way.
 */
#include "PreferencesFixture.h"
#include "ViewFixture.h"
#include "components/kit/BrnDialog.h"
#include "components/kit/BrnSafeDialog.h"
#include "components/shell/PageHost.h"
#include "components/shell/Shell.h"
#include "pages/loading/LoadingLogic.h"
#include "router/Routers.h"
#include "startup/App.h"
#include "utils/ToastUtil.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>

// Starts the real program's views offscreen and drives them as a cashier would.
class StartupViewTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    testing::ViewFixture m_view;
    Navigator& nav = Navigator::instance();

    // QVERIFY contains a plain return, which does not compile in a function that returns a
    // pointer, so it sits in a void lambda. A failure is recorded there, but the function still
    // goes on and returns the window pointer.
    QQuickWindow* start() {
        QQuickWindow* window = m_view.start();
        [&] { QVERIFY(window); }();
        return window;
    }

    void stop() { m_view.stop(); }

private Q_SLOTS:
    void initTestCase() { testing::ViewFixture::prepare(m_dir, "PlattixViewTest"); }

    // Qt Test calls this after each slot, including one that failed halfway, so the next start()
    // does not meet views that are still running.
    void cleanup() { stop(); }

    void withoutTokenOnlyLoginIsOnTheStack() {
        QQuickWindow* window = start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QCOMPARE(window->title(), QString("Plattix"));
        QCOMPARE(window->size(), QSize(1500, 1000));
        QTRY_VERIFY(testing::findItem(window->contentItem(), "loginPage"));
        QVERIFY(QFile::exists(testing::saveScreenshot(window, "login")));
        // Reads the log written under the prepared directory. The two lines show that startup ran
        // its bindings and its log clean-up, neither of which is visible on the window.
        const QString log = testing::readAll(m_dir.filePath("app_log.log"));
        QVERIFY(log.contains("WelcomeBinding dependencies"));
        QVERIFY(log.contains("Clear UpLog File"));
    }

    void withTokenTheDataLoadStarts() {
        // The token has to be in the store before the views start, because the first route depends
        // on it. Settling the store comes before start() for the same reason.
        PreferenceStore& store = testing::openStore(m_dir.filePath("settings.ini"),
                                                    qEnvironmentVariable("PLATTIX_SECRET_SERVICE"));
        SpUtil::setToken("stored-token");
        testing::settle(store);
        QQuickWindow* window = start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/loading"});
        // At least one load is asked for, not an exact number, since several may have begun by the
        // time this polls.
        QTRY_VERIFY(Registry::instance().get<LoadingLogic>().loadsStarted() >= 1);
        QTRY_VERIFY(testing::findItem(window->contentItem(), "loadingPage"));
        testing::saveScreenshot(window, "loading");
        // The slots after this one wait for "/login", which they reach only without a stored
        // token.
        SpUtil::removeToken();
        testing::settle(store);
    }

    void kitOverlaysDrawAndTapBack() {
        QQuickWindow* window = start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        int cancelled = 0;
        // The callback captures a local by reference, so the dialog must not outlive this slot. It
        // is closed by its id further down, after the count has been checked.
        const int id = BrnDialogManager::showConfirmDialog(
            "确定要退出登录吗？", [&] { ++cancelled; }, {}, "提示");
        QTRY_VERIFY(testing::findItem(window->contentItem(), "dialogAction_0"));
        testing::saveScreenshot(window, "dialog");
        testing::tap(window, testing::findItem(window->contentItem(), "dialogAction_0"));
        QCOMPARE(cancelled, 1);
        QVERIFY(nav.isOpen(id));  // the dialog closes only when its callback says so
        nav.close(id);

        ToastUtil::showLoading("创建订单中", true);
        const int toast = BrnToast::show("已清空");
        ToastUtil::showSnackBar("支付失败", "余额不足");
        QTRY_VERIFY(testing::findItem(window->contentItem(), "loadingCancel"));
        QTRY_VERIFY(testing::findItem(window->contentItem(), "snackBar"));
        testing::saveScreenshot(window, "loading-toast-snackbar");
        testing::tap(window, testing::findItem(window->contentItem(), "loadingCancel"));
        // Cancelling the loading overlay empties this list although the toast and the snack bar
        // have not been dismissed yet: those two are not counted as overlays and are closed
        // separately below.
        QCOMPARE(nav.overlayKinds(), QStringList{});

        nav.dismissToast(toast);
        nav.closeSnackBar();
        BrnLoadingDialog::show();
        QTRY_VERIFY(testing::findItem(window->contentItem(), "brnPageLoading"));
        testing::saveScreenshot(window, "page-loading");
        BrnLoadingDialog::dismiss();
    }

    void emptyItemAndInfoGrid() {
        QQuickWindow* window = start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        // Uses the running application's engine, so the Plattix import resolves as it does for the
        // real pages.
        QQmlComponent component(m_view.engine());
        component.setData(R"(
            import QtQuick
            import Plattix
            Rectangle {
                anchors.fill: parent
                color: "white"
                Column {
                    anchors.centerIn: parent
                    spacing: 40
                    EmptyItem { anchors.horizontalCenter: parent.horizontalCenter; text: "暂无订单" }
                    BrnRichInfoGrid {
                        objectName: "grid"
                        width: 480
                        pairs: [{ key: "订单号", value: "20241214001" }, { key: "备注", value: "" },
                                { key: "桌台", value: "A1" }, { key: "人数", value: "4" }]
                    }
                }
            })",
                          QUrl("qrc:/Plattix/Gallery.qml"));
        auto* gallery = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(gallery, qPrintable(component.errorString()));
        // Sets the visual parent only, which puts the scene into the window and gives its anchors
        // something to fill. QObject ownership does not change, so the slot deletes the item
        // itself before the views are stopped.
        gallery->setParentItem(window->contentItem());
        QTRY_VERIFY(testing::findItem(window->contentItem(), "grid"));
        testing::saveScreenshot(window, "empty-item-and-grid");
        // The pair with the empty value must be drawn as "--" and not as a blank.
        QVERIFY(testing::findText(gallery, "--"));
        QVERIFY(testing::findText(gallery, "暂无订单"));
        delete gallery;
    }

    void printTemplateDragTrial() {
        QQuickWindow* window = start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        nav.push("/printTemplateConfig");
        QTRY_VERIFY(testing::findItem(window->contentItem(), "draggable"));
        QQuickItem* source = testing::findItem(window->contentItem(), "draggable");
        QQuickItem* target = testing::findItem(window->contentItem(), "dragTarget");
        const QPoint from = source->mapToScene(QPointF(source->width() / 2, source->height() / 2)).toPoint();
        const QPoint to = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // Moves in twenty small steps, as a drag starts only after the pointer has travelled some
        // distance with the button down. The height stays that of the source: from (100, 300)
        // towards a target centred at (500, 340), step 5 is at (200, 300) and step 20 at (500,
        // 300).
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(window, from + (QPoint(to.x(), from.y()) - from) * step / 20, 5);
        }
        testing::saveScreenshot(window, "print-template-dragging");
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(to.x(), from.y()));
        QTRY_COMPARE(testing::findItem(window->contentItem(), "dragTargetText")->property("text").toString(),
                     QString("Value is updated to: 10"));
        testing::saveScreenshot(window, "print-template");
    }

    void aViewThatFailsShowsItsError() {
        QQuickWindow* window = start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        // Starts from the application's own routes and adds one, so the pages already known stay
        // reachable after setRoutes.
        auto routes = Routers::routePages();
        routes.insert("/broken", {QUrl("qrc:/Plattix/pages/missing/MissingPage.qml"), {}, {}});
        nav.setRoutes(routes);
        nav.push("/broken");
        QTRY_VERIFY(testing::findItem(window->contentItem(), "route:/broken"));
        // The route's item exists even though its page could not be built. The host inside it
        // carries the error text, which is what the user sees instead of the page.
        auto* host = testing::findItem(window->contentItem(), "route:/broken")->findChild<PageHost*>();
        QVERIFY(host);
        QVERIFY(!host->errorText().isEmpty());
        testing::saveScreenshot(window, "broken-view");
        QVERIFY(testing::readAll(m_dir.filePath("app_log.log")).contains("页面构建失败"));
    }
};

PLATTIX_TEST_MAIN(StartupViewTest)
#include "tst_startup_view.moc"
