/*
 * Checks date formatting against fixed moments, so the expected texts do not depend on when the
 * test runs. Two tests are table-driven: a _data method fills the rows that the method of the same
 * name fetches. The last one pins the shared clock, reads the time through DateUtil and releases
 * the clock again.
 */
#include "TestSupport.h"
#include "core/support/Clock.h"
#include "core/support/DateUtil.h"

class DatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatDate_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const QDateTime march7(QDate(2024, 3, 7), QTime(9, 5, 3, 42));
        QTest::newRow("full") << march7 << "yyyy-MM-dd HH:mm:ss"
                              << "2024-03-07 09:05:03";
        QTest::newRow("digits") << march7 << "yyyyMMdd"
                                << "20240307";
        QTest::newRow("short year, single tokens") << march7 << "yy.M.d"
                                                   << "24.3.7";
        QTest::newRow("month/day single") << march7 << "M/d"
                                          << "3/7";
        // Milliseconds are padded to two digits, not three: 42 stays "42" and 7 becomes "07".
        QTest::newRow("SSS keeps one leading zero at most") << march7 << "SSS"
                                                            << "42";
        QTest::newRow("SSS below ten") << QDateTime(QDate(2024, 3, 7), QTime(0, 0, 0, 7)) << "SSS"
                                       << "07";
        QTest::newRow("two digits stay")
            << QDateTime(QDate(2024, 12, 25), QTime(23, 59, 58)) << "MM-dd HH:mm:ss"
            << "12-25 23:59:58";
        // M turns into 3 even inside a word, while "onth" is copied; a single lower-case h is no
        // token.
        QTest::newRow("letters elsewhere are tokens too") << march7 << "Month d"
                                                          << "3onth 7";
        QTest::newRow("no tokens") << march7 << "--"
                                   << "--";
    }

    void formatDate() {
        QFETCH(QDateTime, when);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(DateUtil::formatDate(when, pattern), expected);
    }

    // Month and day are cut out by position, so "20240307" gives 03 and 07. Four characters leave
    // both pieces empty, and just the two markers remain.
    void formatAddDivider_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("march 7") << "20240307"
                                 << "03月07日";
        QTest::newRow("december 31") << "20241231"
                                     << "12月31日";
        QTest::newRow("too short never crashes") << "2024"
                                                 << "月日";
    }

    void formatAddDivider() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(::formatAddDivider(input), expected);
    }

    void nowComesFromTheClock() {
        // A local time, so the calls that take milliseconds must convert back in the same zone.
        // getTimeEpoch writes 042 with three digits, unlike SSS above.
        const QDateTime fixed(QDate(2024, 3, 7), QTime(9, 5, 3, 42));
        Clock::setFixed(fixed);
        QCOMPARE(DateUtil::getCurrentTime(), QString("2024-03-07 09:05:03"));
        QCOMPARE(DateUtil::getNowDateyyyymmddStr(), QString("20240307"));
        QCOMPARE(DateUtil::getNowDateMs(), fixed.toMSecsSinceEpoch());
        QCOMPARE(DateUtil::getTimeEpoch(fixed.toMSecsSinceEpoch()), QString("2024-03-07 09:05:03.042"));
        QCOMPARE(DateUtil::getTimeStrFromTimestamp(fixed.toMSecsSinceEpoch()), QString("20240307"));
        // The fixed time is static state and would otherwise outlast this test.
        Clock::setFixed(std::nullopt);
    }
};

PLATTIX_TEST_MAIN(DatesTest)
#include "tst_dates.moc"
