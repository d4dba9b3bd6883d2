/*
 * Drives real windows and simulated platform states through AppLifeCycleDelegate and checks which
 * pause and resume calls reach the page on top. Each data row is a list of named steps; apply()
 * looks a step up and runs it, settle() lets the events through, and a RecordingPage collects what
 * it hears. The delegate and the Navigator live as long as the program, so each row begins by
 * checking that the state is resumed. A second test reads the same changes back from the log file.
 */
#include "TestSupport.h"
#include "core/base/PageStateMixin.h"
#include "startup/AppLifeCycleDelegate.h"

#include <QApplicationStateChangeEvent>
#include <QWindow>

namespace {

struct RecordingPage : PageStateMixin {
    // Kept in order of arrival, so a row compares the whole sequence and would notice a doubled
    // pause or a resume that came first.
    QStringList calls;
    void onResume() override { calls.append("resume"); }
    void onPause() override { calls.append("pause"); }
};

// What the platform does when it moves the program to another state: the event, then the signal. The
// offscreen platform never does it by itself after the first window shows.
void platformSets(Qt::ApplicationState state) {
    // The event can live on the stack because sendEvent() delivers it before returning and does
    // not take ownership.
    QApplicationStateChangeEvent event(state);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    // The signal is declared by QGuiApplication, not by the QCoreApplication type returned here,
    // so it is invoked by name. The direct connection runs it at once, which keeps it after the
    // event.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "applicationStateChanged", Qt::DirectConnection,
                              Q_ARG(Qt::ApplicationState, state));
}

void settle() {
    // Handling one event may post another, so a single pass could return before the follow-up has
    // been delivered.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
}

}  // namespace

// The real delegate watching real windows, and the top page hearing of it as every page does.
class LifecycleTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Navigator& nav = Navigator::instance();

    static void apply(const QString& step, QWindow& main, QWindow& other) {
        // Built once and reused by all rows. The lambdas take the windows as arguments and capture
        // nothing, because each row creates new windows and a captured reference would dangle.
        static const QHash<QString, std::function<void(QWindow&, QWindow&)>> steps{
            {"minimise", [](QWindow& w, QWindow&) { w.showMinimized(); }},
            {"restore", [](QWindow& w, QWindow&) { w.showNormal(); }},
            {"hide", [](QWindow& w, QWindow&) { w.hide(); }},
            {"show", [](QWindow& w, QWindow&) { w.show(); }},
            {"activate", [](QWindow& w, QWindow&) { w.requestActivate(); }},
            {"show other", [](QWindow&, QWindow& o) { o.show(); }},
            {"hide other", [](QWindow&, QWindow& o) { o.hide(); }},
            {"app active", [](QWindow&, QWindow&) { platformSets(Qt::ApplicationActive); }},
            {"app inactive", [](QWindow&, QWindow&) { platformSets(Qt::ApplicationInactive); }},
            {"app hidden", [](QWindow&, QWindow&) { platformSets(Qt::ApplicationHidden); }},
            {"app suspended", [](QWindow&, QWindow&) { platformSets(Qt::ApplicationSuspended); }},
        };
        // A misspelt step fails here by name. Without the check, value() would return an empty
        // std::function, and calling that throws.
        QVERIFY2(steps.contains(step), qPrintable(step));
        steps.value(step)(main, other);
    }

private Q_SLOTS:
    void initTestCase() {
        Log::setFilePath(m_dir.filePath("app_log.log"));
        nav.setRoutes({{"/floor", {}}});
        nav.attachObserver(&NavigationHistoryObserver::instance());
        // In the start-up's order.
        RouteHistoryObserver::init();
        AppLifeCycleDelegate::instance();
    }

    void pauseAndResumeComeInPairs_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("heard");
        const QStringList pair{"pause", "resume"};
        QTest::newRow("minimised, then restored") << QStringList{"minimise", "restore"} << pair;
        QTest::newRow("hidden, then shown") << QStringList{"hide", "show"} << pair;
        QTest::newRow("minimised twice, restored once")
            << QStringList{"minimise", "minimise", "restore"} << pair;
        QTest::newRow("shown, restored, activated while in sight")
            << QStringList{"show", "restore", "activate"} << QStringList{};
        // Hiding already pauses, so minimising a hidden window must not add a second pause; the
        // sequence stays one pause and one resume.
        QTest::newRow("minimised while hidden stays paused")
            << QStringList{"hide", "minimise", "restore"} << pair;
        QTest::newRow("two trips") << QStringList{"minimise", "restore", "hide", "show"}
                                   << QStringList{"pause", "resume", "pause", "resume"};
        QTest::newRow("left minimised: the pause waits for its resume")
            << QStringList{"minimise"} << QStringList{"pause"};
        QTest::newRow("another window of ours keeps the program in sight")
            << QStringList{"show other", "minimise", "restore", "hide other"} << QStringList{};
        // With the other window shown, minimising the main one is silent. Hiding the other leaves
        // nothing in sight and pauses; restoring the main window resumes.
        QTest::newRow("the last window in sight goes")
            << QStringList{"show other", "minimise", "hide other", "restore"} << pair;
        QTest::newRow("focus leaves the program and comes back")
            << QStringList{"app inactive", "app active", "app inactive", "activate", "app active"}
            << QStringList{};
        QTest::newRow("the platform hides the program") << QStringList{"app hidden", "app active"} << pair;
        QTest::newRow("suspended, back through inactive")
            << QStringList{"app suspended", "app inactive", "app active"} << pair;
        // Two reasons to be out of sight overlap here, yet one pair is expected. Like the other
        // rows that change the application state, it ends with "app active", so the shared
        // delegate starts the next row unhidden.
        QTest::newRow("restored while the platform still hides it")
            << QStringList{"minimise", "app hidden", "restore", "app active"} << pair;
    }

    void pauseAndResumeComeInPairs() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, heard);
        testing::resetShell();
        QWindow main;
        QWindow other;
        main.resize(640, 480);
        other.resize(320, 240);
        main.show();
        settle();
        // The row before may have ended minimised, with its windows destroyed since. Showing a new
        // window has to bring the delegate back to resumed, or the first pause of this row would
        // go unheard.
        QCOMPARE(AppLifeCycleDelegate::instance().lifecycleState(), AppLifecycleState::resumed);

        nav.push("/floor");
        settle();
        RecordingPage page;
        page.didChangeDependencies(nav.topEntry());
        QCOMPARE(page.calls, QStringList{"resume"});  // the top route when it subscribes
        // Drops the call made on subscribing, so that only what the steps cause is compared with
        // the expected list.
        page.calls.clear();

        for (const QString& step : steps) {
            apply(step, main, other);
            settle();
        }
        QCOMPARE(page.calls, heard);
        page.dispose();
    }

    // The log tells the two apart, so a support person can see when the program was out of sight.
    void theLogNamesEachChange() {
        QWindow main;
        main.show();
        settle();
        // The events of the first show are settled before the file is removed, so the counts below
        // cover just the minimise and the restore.
        QFile::remove(Log::filePath());
        main.showMinimized();
        settle();
        main.showNormal();
        settle();
        const QString log = testing::readAll(Log::filePath());
        QCOMPARE(log.count("paused"), 1);
        QCOMPARE(log.count("resumed"), 1);
        QVERIFY(log.indexOf("paused") < log.indexOf("resumed"));
    }
};

PLATTIX_TEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
