#include "PreferencesFixture.h"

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
};

PLATTIX_TEST_MAIN(NoKeyringTest)
#include "tst_preferences_nokeyring.moc"
