#include "PreferencesFixture.h"
#include "ViewFixture.h"

#include <QLocalServer>

// Runs with a session bus address that leads nowhere: no keyring can be reached.
class NoKeyringTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void secretsStayInMemoryForTheRun() {
        Log::setFilePath(m_dir.filePath("app_log.log"));
        const QString settings = m_dir.filePath("settings.ini");
        PreferenceStore& store = testing::openStore(settings, "PlattixNoKeyring");
        QVERIFY(!store.secrets().available());
        QVERIFY(testing::readAll(Log::filePath()).contains("不会被记住"));

        SpUtil::setToken("tok-in-memory");
        QCOMPARE(SpUtil::getToken(), QString("tok-in-memory"));
        QVERIFY(!testing::readAll(settings).contains("tok-in-memory"));

        testing::openStore(settings, "PlattixNoKeyring");
        QCOMPARE(SpUtil::getToken(), QString(""));  // not remembered across runs
    }

    // Last: a keyring job that never ends holds up every later one in this process.
    void aKeyringThatNeverAnswersIsLeftBehind() {
        // A bus that takes the connection and never says a word.
        QLocalServer silentBus;
        QVERIFY(silentBus.listen(m_dir.filePath("silent-bus")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.filePath("silent-bus").toUtf8());
        testing::ViewFixture::prepare(m_dir, "PlattixSilentKeyring");
        Log::setFilePath(m_dir.filePath("app_log.log"));
        Registry::instance().clear();

        auto engine = std::make_unique<QQmlApplicationEngine>();
        QCoro::Task<void> start = App::initApp(*engine);
        QQuickWindow* window = App::window(*engine);
        QVERIFY(window && window->isVisible());  // before the keyring has said anything
        QVERIFY(!Registry::instance().get<PreferenceStore>().secrets().isLoaded());

        QCoro::waitFor(start);
        PreferenceStore& store = Registry::instance().get<PreferenceStore>();
        QVERIFY(!store.secrets().available());
        QTRY_COMPARE(Navigator::instance().stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::findItem(window->contentItem(), "loginPage"));
        const QString log = testing::readAll(Log::filePath());
        QVERIFY(log.contains("没有应答"));
        QVERIFY(log.contains("不会被记住"));

        SpUtil::setToken("tok-silent-777");
        QCOMPARE(SpUtil::getToken(), QString("tok-silent-777"));
        SpUtil::removeToken();
        QCOMPARE(SpUtil::getToken(), QString(""));
        // The removal cannot be confirmed: the wait at quit ends all the same, and the next start owes it.
        store.secrets().flush();
        QVERIFY(store.settings().value(SecretStore::removalMarkKey("token")).toBool());
        QVERIFY(!testing::readAll(m_dir.filePath("settings.ini")).contains("tok-silent-777"));
        QVERIFY(!testing::readAll(Log::filePath()).contains("tok-silent-777"));

        engine.reset();
        testing::resetShell();
        Registry::instance().clear();
    }
};

PLATTIX_TEST_MAIN(NoKeyringTest)
#include "tst_preferences_nokeyring.moc"
