/*
 * Drives the one Navigator through pushes, replacements, overlays and snack bars, then checks what
 * is left on the stack, what the callbacks received and how often a page was paused or resumed.
 * The tests share that navigator: routes and observers are registered once, and init() calls
 * resetShell() before each test. The stack can be read right after a call, but the history and the
 * page counters are checked only once settle() has run the event loop after a navigation. Snack
 * bars get 60 seconds where they must not run out during a test.
 */
#include "TestSupport.h"
#include "core/base/PageStateMixin.h"

namespace {

struct CountingPage : PageStateMixin {
    int resumed = 0;
    int paused = 0;
    void onResume() override { ++resumed; }
    void onPause() override { ++paused; }
};

// The callback keeps the pointer until the overlay closes, so the list must live at least that
// long; with a null pointer the closing is not recorded. barrierDismissible is left at its
// default.
Navigator::Overlay dialog(const QString& name, QStringList* closed = nullptr) {
    Navigator::Overlay overlay;
    overlay.kind = "dialog";
    overlay.props = {{"title", name}};
    overlay.onClosed = [closed, name](const QVariant&) {
        if (closed) {
            closed->append(name);
        }
    };
    return overlay;
}

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT
    Navigator& nav = Navigator::instance();

    // Handles the events already pending, without waiting for timers that are not yet due.
    void settle() { QCoreApplication::processEvents(); }

private Q_SLOTS:
    // Runs once, before the first init(), so the routes and observers set here have to survive
    // resetShell().
    void initTestCase() {
        nav.setRoutes({{"/floor", {}}, {"/checkout", {}}, {"/login", {}}, {"/loading", {}}});
        nav.attachObserver(&NavigationHistoryObserver::instance());
        RouteHistoryObserver::init();
    }

    void init() { testing::resetShell(); }

    // Each back() takes away one layer: the snack bar, dialog B, dialog A, then the route.
    void goingBackClosesSnackBarThenDialogsThenRoute() {
        nav.push("/floor");
        QVariant result;
        nav.push("/checkout", {}, [&result](const QVariant& r) { result = r; });
        QStringList closed;
        nav.showOverlay(dialog("A", &closed));
        nav.showOverlay(dialog("B", &closed));
        nav.showSnackBar("支付失败", "message", Qt::red, 60000);

        QVERIFY(nav.back());
        QVERIFY(nav.snackBar().isEmpty());
        QCOMPARE(nav.overlayKinds().size(), 2);
        QVERIFY(nav.back());
        QCOMPARE(closed, QStringList{"B"});
        QVERIFY(nav.back());
        QCOMPARE(closed, (QStringList{"B", "A"}));
        QCOMPARE(nav.routeNames(), (QStringList{"/floor", "/checkout"}));
        // The value reaches the callback given when /checkout was pushed. The next back() returns
        // false because /floor is the last page.
        QVERIFY(nav.back(QString("scanned")));
        QCOMPARE(result, QVariant(QString("scanned")));
        QVERIFY(!nav.back());
        QCOMPARE(nav.stackNames(), QStringList{"/floor"});
    }

    // A flow closes what it opened, whatever else is open meanwhile: a snack bar on top, a dialog
    // opened after it, or nothing else.
    void closingByIdKindOrRoute_data() {
        QTest::addColumn<QString>("around");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("snackBar");
        const QStringList ways{"id", "kind", "route"};
        for (const QString& how : ways) {
            // Closing by route removes everything above /floor, the other dialog included. By id
            // or by kind only the loading overlay goes. A snack bar is not part of the stack and
            // survives all three ways.
            const QStringList closedByRoute{"/floor"};
            QTest::addRow("%s, nothing else", qPrintable(how))
                << "nothing" << how << (how == "route" ? closedByRoute : QStringList{"/floor", "/checkout"})
                << "";
            QTest::addRow("%s, snack bar on top", qPrintable(how))
                << "snack" << how << (how == "route" ? closedByRoute : QStringList{"/floor", "/checkout"})
                << "已落单";
            QTest::addRow("%s, a dialog opened meanwhile", qPrintable(how))
                << "dialog" << how
                << (how == "route" ? closedByRoute : QStringList{"/floor", "/checkout", "overlay:dialog"})
                << "";
        }
    }
    void closingByIdKindOrRoute() {
        QFETCH(QString, around);
        QFETCH(QString, how);
        QFETCH(QStringList, stack);
        QFETCH(QString, snackBar);
        nav.push("/floor");
        nav.push("/checkout");
        Navigator::Overlay mine;
        // A kind different from the one dialog() gives, so closeKind("loading") finds exactly one
        // overlay.
        mine.kind = "loading";
        const int id = nav.showOverlay(mine);
        if (around == "snack") {
            nav.showSnackBar("操作成功", "已落单", Qt::green, 60000);
        } else if (around == "dialog") {
            nav.showOverlay(dialog("A"));
        }
        if (how == "id") {
            QVERIFY(nav.close(id));
            QVERIFY(!nav.close(id));  // once only
        } else if (how == "kind") {
            QCOMPARE(nav.closeKind("loading"), 1);
        } else {
            QVERIFY(nav.popUntil("/floor"));
        }
        QCOMPARE(nav.stackNames(), stack);
        QCOMPARE(nav.snackBar().value("message").toString(), snackBar);
    }

    // Esc closes only what a tap outside may close.
    void escapeClosesOnlyWhatATapOutsideMay() {
        nav.push("/floor");
        QVERIFY(!nav.escape());  // the bottom page stays
        nav.push("/checkout");
        Navigator::Overlay loading;
        loading.kind = "loading";
        const int busy = nav.showOverlay(loading);
        // An overlay that may not be dismissed stops Esc altogether: it stays, and the route below
        // it is not popped instead.
        QVERIFY(!nav.escape());
        QVERIFY(nav.isOpen(busy));
        nav.close(busy);
        Navigator::Overlay popup = dialog("A");
        popup.barrierDismissible = true;
        const int dismissible = nav.showOverlay(popup);
        nav.showSnackBar("支付失败", "m", Qt::red, 60000);
        QVERIFY(nav.escape());  // the snack bar first
        QVERIFY(nav.isOpen(dismissible));
        QVERIFY(nav.escape());
        QVERIFY(!nav.isOpen(dismissible));
        QVERIFY(nav.escape());  // then the route above the bottom one
        QCOMPARE(nav.stackNames(), QStringList{"/floor"});
    }

    void closingSnackBarsByIdAndMissingTargets() {
        nav.push("/floor");
        const int first = nav.showSnackBar("a", "first", Qt::red, 60000);
        const int queued = nav.showSnackBar("b", "queued", Qt::red, 60000);
        QVERIFY(nav.close(queued));  // a queued one never shows
        QCOMPARE(nav.snackBar().value("message").toString(), QString("first"));
        QVERIFY(nav.close(first));
        QVERIFY(nav.snackBar().isEmpty());
        // 0 is also what push() returns for an unknown route, so closing such a result closes
        // nothing.
        QVERIFY(!nav.close(0));
        QVERIFY(!nav.popUntil("/checkout"));  // not on the stack: nothing is closed
        QCOMPARE(nav.closeKind("loading"), 0);
        QCOMPARE(nav.stackNames(), QStringList{"/floor"});
    }

    void surplusStepsBackDoNothing() {
        nav.push("/floor");
        nav.push("/checkout");
        nav.showOverlay(dialog("A"));
        // Two of the ten steps have something to close, the dialog and /checkout; the other eight
        // must leave /floor alone.
        for (int step = 0; step < 10; ++step) {
            nav.back();
        }
        QCOMPARE(nav.stackNames(), QStringList{"/floor"});
    }

    void replaceAllLeavesOnlyTheNewRoute() {
        nav.push("/floor");
        nav.push("/checkout");
        nav.showOverlay(dialog("A"));
        nav.replaceAll("/login");
        QCOMPARE(nav.stackNames(), QStringList{"/login"});
        settle();
        // The history has to drop the replaced entries too, not just gain /login.
        QCOMPARE(NavigationHistoryObserver::instance().history().size(), 1);
        QCOMPARE(NavigationHistoryObserver::instance().top().name, QString("/login"));
    }

    void replaceSwapsTheTopRoute() {
        nav.push("/floor");
        nav.push("/checkout");
        nav.replace("/login");
        QCOMPARE(nav.stackNames(), (QStringList{"/floor", "/login"}));
        settle();
        QCOMPARE(NavigationHistoryObserver::instance().top().name, QString("/login"));
    }

    void unknownRouteIsIgnored() {
        nav.push("/floor");
        // 0 means that no entry was made: /nowhere is missing from the routes set in
        // initTestCase().
        QCOMPARE(nav.push("/nowhere"), 0);
        QCOMPARE(nav.stackNames(), QStringList{"/floor"});
    }

    void pushPausesOncePopResumesOnce() {
        nav.push("/floor");
        settle();
        CountingPage floor;
        floor.didChangeDependencies(NavigationHistoryObserver::instance().top());
        QCOMPARE(floor.resumed, 1);                      // the top route when it subscribes
        floor.didChangeDependencies(floor.pageRoute());  // subscribing again changes nothing
        QCOMPARE(floor.resumed, 1);

        nav.push("/checkout");
        settle();
        QCOMPARE(floor.paused, 1);
        QCOMPARE(floor.resumed, 1);

        nav.back();
        settle();
        QCOMPARE(floor.paused, 1);
        // Uncovering the page adds one resume to the one from subscribing, 1 + 1 = 2, and no
        // further pause.
        QCOMPARE(floor.resumed, 2);
        floor.dispose();
    }

    void replacingTheStackPausesTheOldTopAndResumesTheNewOnce() {
        nav.push("/floor");
        nav.push("/checkout");
        settle();
        CountingPage floor;
        // Ids are expected to rise by one, so with nothing opened in between /floor has the id
        // just below that of /checkout.
        floor.didChangeDependencies(nav.routeOf(nav.topEntry().id - 1));
        CountingPage checkout;
        checkout.didChangeDependencies(nav.topEntry());
        QCOMPARE(checkout.resumed, 1);

        const int loginId = nav.replaceAll("/login");
        CountingPage login;
        // Subscribes before settle() delivers what the replacement left pending. Being on top when
        // subscribing and the later notice must together give one resume, not two.
        login.didChangeDependencies(nav.routeOf(loginId));
        settle();
        QCOMPARE(checkout.paused, 1);
        // /floor was already covered when it subscribed, so it got no resume and must get no pause
        // when it is removed.
        QCOMPARE(floor.paused, 0);
        QCOMPARE(floor.resumed, 0);
        QCOMPARE(login.resumed, 1);
    }

    void backgroundAndForegroundReachTheTopRouteOnly() {
        nav.push("/floor");
        settle();
        CountingPage floor;
        floor.didChangeDependencies(nav.topEntry());
        nav.push("/checkout");
        settle();
        CountingPage checkout;
        checkout.didChangeDependencies(nav.topEntry());
        // Subscribing on top and being covered have already moved these counters, so the checks
        // below ask only that they do not change any more.
        const int floorPaused = floor.paused;
        const int floorResumed = floor.resumed;

        RouteHistoryObserver::didChangeAppLifecycleState(AppLifecycleState::paused);
        RouteHistoryObserver::didChangeAppLifecycleState(AppLifecycleState::inactive);
        RouteHistoryObserver::didChangeAppLifecycleState(AppLifecycleState::resumed);
        // Paused and inactive in a row count as one pause. The return adds one resume to the one
        // from subscribing: 1 + 1 = 2.
        QCOMPARE(checkout.paused, 1);
        QCOMPARE(checkout.resumed, 2);
        QCOMPARE(floor.paused, floorPaused);
        QCOMPARE(floor.resumed, floorResumed);
    }

    void dialogOverAPageCountsAsCoveringIt() {
        nav.push("/floor");
        settle();
        CountingPage floor;
        floor.didChangeDependencies(nav.topEntry());
        const int id = nav.showOverlay(dialog("A"));
        settle();
        QCOMPARE(floor.paused, 1);
        nav.close(id);
        settle();
        QCOMPARE(floor.resumed, 2);
    }

    void snackBarsShowInTurnAndCloseByThemselves() {
        nav.push("/floor");
        nav.setTimeScale(0.1);
        nav.showSnackBar("first", "", Qt::red, 1500);
        nav.showSnackBar("second", "", Qt::green, 1500);
        QCOMPARE(nav.snackBar().value("title").toString(), QString("first"));
        // Polls while the event loop runs, for up to five seconds by default, so the second bar
        // must follow without a call from here.
        QTRY_COMPARE(nav.snackBar().value("title").toString(), QString("second"));
        QTRY_VERIFY(nav.snackBar().isEmpty());
        // The scale belongs to the shared navigator, so it has to be put back to 1 and not reach
        // other tests.
        nav.setTimeScale(1);
    }
};

PLATTIX_TEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
