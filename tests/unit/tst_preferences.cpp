/*
 * Checks that preferences survive a restart and that the token and the password are kept in the
 * system keyring, not in the settings file or the log. A restart is played by reopen(), which
 * opens a store on the same file and keyring service; SpUtil and the registry then work with that
 * store. Keyring jobs run in the background, so the tests wait with settle() before they restart
 * on freshly written secrets. The tests of secrets need an unlocked keyring, and
 * failNextJobsForTesting() makes its next jobs fail.
 */
#include "PreferencesFixture.h"
#include "startup/Injection.h"
#include "utils/LocaleOptions.h"

class PreferencesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The process id gives each run its own keyring service, apart from other runs going on at the
    // same time.
    QString m_service = QString("PlattixTest-%1").arg(QCoreApplication::applicationPid());

    QString settingsFile() const { return m_dir.filePath("settings.ini"); }
    PreferenceStore& reopen() { return testing::openStore(settingsFile(), m_service); }

private Q_SLOTS:
    void init() {
        // Clears refusals that a failed test may have left. The settings file is deleted too, but
        // neither the log nor the keyring entries, which stay for later tests.
        SecretStore::failNextJobsForTesting(0);
        Log::setFilePath(m_dir.filePath("app_log.log"));
        QFile::remove(settingsFile());
    }

    void freshInstallReadsTheDefaults() {
        PreferenceStore& store = reopen();
        QCOMPARE(SpUtil::getToken(), QString(""));
        QCOMPARE(SpUtil::getUserName(), QString(""));
        QCOMPARE(SpUtil::isRemember(), false);
        QCOMPARE(store.getInt("orderPageSize", SpUtil::kDefaultOrderPageSize), 10);
        QVERIFY(!SpUtil::getLanguage().has_value());
    }

    void plainPreferencesSurviveARestart() {
        PreferenceStore& store = reopen();
        SpUtil::setRemember(true);
        SpUtil::setUserName("cashier01");
        SpUtil::updateLanguage(languageList().at(2));
        store.setInt("orderPageSize", 25);
        reopen();
        QCOMPARE(SpUtil::isRemember(), true);
        QCOMPARE(SpUtil::getUserName(), QString("cashier01"));
        QCOMPARE(SpUtil::getLanguage().value(), languageList().at(2));
        // Asked through the registry, because `store` still names the one opened before the
        // restart.
        QCOMPARE(Registry::instance().get<PreferenceStore>().getInt("orderPageSize", 10), 25);
        SpUtil::removeUserName();
        reopen();
        QCOMPARE(SpUtil::getUserName(), QString(""));
    }

    void languageJsonKeepsItsKeyOrder() {
        // Compared as text, since the order matters: QJsonObject sorts its keys and would put
        // country first.
        QCOMPARE(languageList().at(0).toJson(),
                 QString(R"({"name":"english","defName":"English（US）","language":"en","country":"US"})"));
    }

    void undecodableLanguageReadsAsAbsent() {
        PreferenceStore& store = reopen();
        store.setString("language", "{not json");
        QVERIFY(!SpUtil::getLanguage().has_value());
        // Valid JSON, but with a number as the name and the other fields absent, so correct syntax
        // alone is not enough.
        store.setString("language", R"({"name":1})");
        QVERIFY(!SpUtil::getLanguage().has_value());
        QVERIFY(testing::readAll(Log::filePath()).contains("Language"));
    }

    void localeChoice_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        // Relies on the order of the list: entry 3 has to be ja and JP. An empty `stored` in the
        // later rows means that nothing is saved beforehand.
        QTest::newRow("complete stored language wins") << languageList().at(3).toJson() << "en_US"
                                                       << "ja"
                                                       << "JP";
        // An entry without a country is passed over and the device's zh_CN decides. The result is
        // cn in lower case, unlike the code in the device name.
        QTest::newRow("empty country is ignored")
            << R"({"name":"chinese","defName":"中文","language":"zh","country":""})"
            << "zh_CN"
            << "zh"
            << "cn";
        // The device's region does not count: en_GB still gives US, the country of entry 0.
        QTest::newRow("english device takes the first english entry") << ""
                                                                      << "en_GB"
                                                                      << "en"
                                                                      << "US";
        QTest::newRow("other device languages fall back to english") << ""
                                                                     << "fr_FR"
                                                                     << "en"
                                                                     << "US";
    }

    void localeChoice() {
        QFETCH(QString, stored);
        QFETCH(QString, device);
        QFETCH(QString, language);
        QFETCH(QString, country);
        PreferenceStore& store = reopen();
        if (!stored.isEmpty()) {
            store.setString("language", stored);
        }
        const auto codes = LocaleOptions::codes(QLocale(device));
        QCOMPARE(codes.first, language);
        QCOMPARE(codes.second, country);
        // codes() also saves its choice, so a value exists even in the rows that stored none, and
        // the -> relies on that.
        QCOMPARE(SpUtil::getLanguage()->country, country);  // the choice is stored
    }

    void secretsLiveInTheKeyringOnly() {
        PreferenceStore& store = reopen();
        QVERIFY2(store.secrets().available(), "this test needs an unlocked keyring on the session bus");
        SpUtil::setToken("tok-secret-123");
        SpUtil::setPassword("pw-secret-456");
        // Without this wait the next reopen() could come before the writes have reached the
        // keyring.
        testing::settle(store);

        reopen();
        QCOMPARE(SpUtil::getToken(), QString("tok-secret-123"));
        QCOMPARE(SpUtil::getPassword(), QString("pw-secret-456"));
        const QString plain = testing::readAll(settingsFile()) + testing::readAll(Log::filePath());
        QVERIFY(!plain.contains("tok-secret-123"));
        QVERIFY(!plain.contains("pw-secret-456"));

        SpUtil::removeToken();
        SpUtil::removePassword();
        testing::settle(Registry::instance().get<PreferenceStore>());
        reopen();
        QCOMPARE(SpUtil::getToken(), QString(""));
        QCOMPARE(SpUtil::getPassword(), QString(""));
    }

    // The keyring takes one good write of each secret, then refuses `refusals` jobs: an overwrite of
    // the token first, then the removal's tries. A start refuses `refusalsAtStart` more.
    void removalOutlivesKeyringErrors_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("owedAfterTheRun");
        QTest::addColumn<int>("refusalsAtStart");
        QTest::addColumn<bool>("owedAfterTheStart");
        // Two refusals: the overwrite of the token uses one, the first removal try the other, and
        // the second try succeeds, so nothing is owed.
        QTest::newRow("logout: a retry gets through") << "token" << 2 << false << 0 << false;
        // 1 + 3: the overwrite and all three tries fail, so a mark in the settings has to carry
        // the removal over to the next start.
        QTest::newRow("logout: never confirmed, done at the next start")
            << "token" << 1 + 3 << true << 0 << false;
        QTest::newRow("remember off: never confirmed, done at the next start")
            << "password" << 1 + 3 << true << 0 << false;
        // Three more refusals use up the tries of the next start as well; the start after that
        // meets none.
        QTest::newRow("401: refused at the next start too, never read, done at the one after")
            << "token" << 1 + 3 << true << 3 << true;
    }

    void removalOutlivesKeyringErrors() {
        QFETCH(QString, key);
        QFETCH(int, refusals);
        QFETCH(bool, owedAfterTheRun);
        QFETCH(int, refusalsAtStart);
        QFETCH(bool, owedAfterTheStart);
        const QString other = key == "token" ? "password" : "token";
        const QString mark = SecretStore::removalMarkKey(key);
        // Removed for each row, since the last check also asks whether a message is absent from
        // the log.
        QFile::remove(Log::filePath());

        PreferenceStore& store = reopen();
        QVERIFY2(store.secrets().available(), "this test needs an unlocked keyring on the session bus");
        SpUtil::setToken("tok-old-111");
        SpUtil::setPassword("pw-old-222");
        testing::settle(store);

        // Set only after settle(), or the refusals would hit the two good writes above.
        SecretStore::failNextJobsForTesting(refusals);
        SpUtil::setToken("tok-new-333");  // refused: from here on the keyring counts as failed
        key == "token" ? SpUtil::removeToken() : SpUtil::removePassword();
        testing::settle(store);
        // The secret must read as empty even while the keyring still holds the old value.
        QCOMPARE(store.getString(key), QString(""));
        QCOMPARE(store.settings().value(mark).toBool(), owedAfterTheRun);

        SecretStore::failNextJobsForTesting(refusalsAtStart);
        PreferenceStore& restarted = reopen();
        testing::settle(restarted);
        QCOMPARE(restarted.getString(key), QString(""));
        QCOMPARE(restarted.settings().value(mark).toBool(), owedAfterTheStart);

        // No settle() follows: opening the store must itself have finished the removal and cleared
        // the mark.
        PreferenceStore& again = reopen();
        QVERIFY(again.secrets().available());
        QCOMPARE(again.getString(key), QString(""));
        QVERIFY(!again.settings().contains(mark));
        // Checked only for being there, because in the password row the token's overwrite was
        // refused and the test leaves open which token remains.
        QVERIFY(!again.getString(other).isEmpty());  // only the removed secret is gone

        const QString plain = testing::readAll(settingsFile()) + testing::readAll(Log::filePath());
        for (const char* secret : {"tok-old-111", "pw-old-222", "tok-new-333"}) {
            QVERIFY2(!plain.contains(secret), secret);
        }
        QCOMPARE(testing::readAll(Log::filePath()).contains("下次启动时会先删除"), owedAfterTheRun);
    }

    // Closing the window right after a login and a "remember" switched off still reaches the keyring.
    void quitWaitsForTheKeyring() {
        qputenv("PLATTIX_LOG_DIR", m_dir.path().toUtf8());
        PreferenceStore& store = reopen();
        QVERIFY(store.secrets().available());
        SpUtil::setPassword("pw-before-444");
        testing::settle(store);
        QCoro::waitFor(Injection::init());

        SpUtil::setToken("tok-at-quit-555");
        SpUtil::removePassword();
        QVERIFY(store.secrets().busy());
        // Invoked by name and directly, so the connected slots run inside this call and the
        // program goes on. That busy() is false right after it shows that quitting waited for the
        // keyring.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QVERIFY(!store.secrets().busy());

        PreferenceStore& restarted = reopen();
        QCOMPARE(SpUtil::getToken(), QString("tok-at-quit-555"));
        QCOMPARE(SpUtil::getPassword(), QString(""));
        QVERIFY(!restarted.settings().contains(SecretStore::removalMarkKey("password")));
        // Takes the token out of the keyring again, which init() does not clear.
        SpUtil::removeToken();
        testing::settle(restarted);
    }
};

PLATTIX_TEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
