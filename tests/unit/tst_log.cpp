#include "TestSupport.h"
#include "core/support/Clock.h"
#include "core/support/ConsoleOutput.h"

#include <QCoroTimer>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

class LogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString logPath() const { return m_dir.filePath("app_log.log"); }

    // A file of n characters, written in large blocks; the first character is 'A', the rest 'x'.
    void writeBigFile(qint64 n) {
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray block(8 * 1024 * 1024, 'x');
        file.write("A");
        qint64 left = n - 1;
        while (left > 0) {
            const qint64 piece = std::min<qint64>(left, block.size());
            file.write(block.constData(), piece);
            left -= piece;
        }
    }

private Q_SLOTS:
    void init() {
        QFile::remove(logPath());
        Log::setFilePath(logPath());
    }

    void recordIsFramedExactly() {
        const QDateTime fixed(QDate(2024, 3, 7), QTime(9, 5, 3, 42));
        Clock::setFixed(fixed);
        Log::d("abc");
        Log::d(QString());  // absent: nothing, not even a time stamp
        Clock::setFixed(std::nullopt);
        const QString expected =
            "2024-03-07 09:05:03.042 ===> ======================\n\nabc\n"
            "======================\n\n";
        QCOMPARE(testing::readAll(logPath()), expected);
    }

    void multiLineMessageKeepsItsLines() {
        Log::d("第一行\n第二行");
        const QString text = testing::readAll(logPath());
        QVERIFY(text.endsWith("======================\n\n第一行\n第二行\n======================\n\n"));
    }

    void trimKeepsTheLastCharacters_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("trimmed");
        QTest::newRow("one below the limit stays") << qint64(ConsoleOutput::kLogLimit - 1) << false;
        QTest::newRow("one above loses its first character") << qint64(ConsoleOutput::kLogLimit + 1) << true;
    }

    void trimKeepsTheLastCharacters() {
        QFETCH(qint64, size);
        QFETCH(bool, trimmed);
        // The trim's own log lines go to another file, so the sizes below are the file's alone.
        Log::setFilePath(m_dir.filePath("other.log"));
        writeBigFile(size);
        ConsoleOutput(logPath()).clearUpLogFile();
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), trimmed ? ConsoleOutput::kLogLimit : size);
        QCOMPARE(file.read(1), trimmed ? QByteArray("x") : QByteArray("A"));
        const QString report = testing::readAll(m_dir.filePath("other.log"));
        QVERIFY(report.contains("当前日志文件大小："));
        QCOMPARE(report.contains("整理后的日志大小：100.00MB"), trimmed);
    }

    void recordsWrittenDuringTheTrimSurvive() {
        writeBigFile(ConsoleOutput::kLogLimit + 10);
        auto trim = QtConcurrent::run([this] { ConsoleOutput(logPath()).clearUpLogFile(); });
        int written = 0;
        while (!trim.isFinished()) {
            Log::d(QString("during trim %1").arg(written++));
            QThread::msleep(2);
        }
        Log::d(QString("during trim %1").arg(written++));
        const QString text = testing::readAll(logPath());
        for (int i = 0; i < written; ++i) {
            QVERIFY2(text.contains(QString("during trim %1\n").arg(i)), qPrintable(QString::number(i)));
        }
        QVERIFY(text.contains("整理后的日志大小："));
    }

    void unreadableFileIsTreatedAsEmpty() {
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xff\xfe broken utf-8");
        file.close();
        ConsoleOutput(logPath()).clearUpLogFile();
        const QString text = testing::readAll(logPath());
        QVERIFY(text.contains("readAsString error"));
        QVERIFY(text.contains("当前日志文件大小：0.00MB"));
    }

    void noDocumentsFolderWritesNothing() {
        Log::setFilePath(QString());
        Log::d("nowhere");  // must not crash
        QVERIFY(!QFile::exists(logPath()));
    }

    void exceptionInTimerIsLoggedAndTheProgramGoesOn() {
        ErrorHelper::init();
        bool after = false;
        QTimer::singleShot(0, [] { throw std::runtime_error("boom in a timer"); });
        QTimer::singleShot(10, [&after] { after = true; });
        QTRY_VERIFY(after);
        const QString text = testing::readAll(logPath());
        const QString frame = "    ---------------- APP Exception ----------------\n    ";
        const qsizetype first = text.indexOf(frame);
        QVERIFY(first >= 0);
        const qsizetype error = text.indexOf("boom in a timer", first);
        QVERIFY(error > first);
        QVERIFY(text.indexOf("\n" + frame, error) > error);
    }

    void exceptionInCoroutineIsLogged() {
        ErrorHelper::spawn([]() -> QCoro::Task<void> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw std::runtime_error("boom in a coroutine");
        }());
        QTRY_VERIFY(testing::readAll(logPath()).contains("boom in a coroutine"));
    }

    void qmlWarningsReachTheLog() {
        ErrorHelper::init();
        qWarning("a warning from somewhere");
        QVERIFY(testing::readAll(logPath()).contains("a warning from somewhere"));
    }
};

PLATTIX_TEST_MAIN(LogTest)
#include "tst_log.moc"
