#include "PreferencesFixture.h"
#include "utils/LocaleOptions.h"

class PreferencesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_service = QString("PlattixTest-%1").arg(QCoreApplication::applicationPid());

    QString settingsFile() const { return m_dir.filePath("settings.ini"); }
    PreferenceStore& reopen() { return testing::openStore(settingsFile(), m_service); }

private Q_SLOTS:
    void init() {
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
        QCOMPARE(Registry::instance().get<PreferenceStore>().getInt("orderPageSize", 10), 25);
        SpUtil::removeUserName();
        reopen();
        QCOMPARE(SpUtil::getUserName(), QString(""));
    }

    void languageJsonKeepsItsKeyOrder() {
        QCOMPARE(languageList().at(0).toJson(),
                 QString(R"({"name":"english","defName":"English（US）","language":"en","country":"US"})"));
    }

    void undecodableLanguageReadsAsAbsent() {
        PreferenceStore& store = reopen();
        store.setString("language", "{not json");
        QVERIFY(!SpUtil::getLanguage().has_value());
        store.setString("language", R"({"name":1})");
        QVERIFY(!SpUtil::getLanguage().has_value());
        QVERIFY(testing::readAll(Log::filePath()).contains("Language"));
    }

    void localeChoice_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::newRow("complete stored language wins") << languageList().at(3).toJson() << "en_US"
                                                       << "ja"
                                                       << "JP";
        QTest::newRow("empty country is ignored")
            << R"({"name":"chinese","defName":"中文","language":"zh","country":""})"
            << "zh_CN"
            << "zh"
            << "cn";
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
        QCOMPARE(SpUtil::getLanguage()->country, country);  // the choice is stored
    }

    void secretsLiveInTheKeyringOnly() {
        PreferenceStore& store = reopen();
        QVERIFY2(store.secrets().available(), "this test needs an unlocked keyring on the session bus");
        SpUtil::setToken("tok-secret-123");
        SpUtil::setPassword("pw-secret-456");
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
};

PLATTIX_TEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
