/*
 * Checks the log file, its trimming, the reporting of uncaught exceptions and framework messages,
 * and the echo on standard output, by producing output and reading it back. Before each test
 * init() deletes app_log.log and points the global Log at it, so a test that wants the trim's own
 * reports kept apart switches Log to another file first. The trim tests write files around
 * ConsoleOutput::kLogLimit, run clearUpLogFile() and compare sizes and first bytes. A function
 * ending in _data supplies the rows for the test of the same name.
 */
#include "TestSupport.h"
#include "core/support/Clock.h"
#include "core/support/ConsoleOutput.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The characters one record of this message takes in the file.
qsizetype recordLength(const QString& message) {
    // Counted in UTF-16 units, as QString::size() does: 53 for stamp and opening line, 25 for the
    // closing one, so "abc" takes 53 + 3 + 25 = 81. The date is only a sample of the right width.
    return QString("2024-03-07 09:05:03.042 ===> ======================\n\n").size() + message.size() +
           QString("\n======================\n\n").size();
}

// The trim's own reports in the log.
QStringList trimReports(const QString& text) {
    QStringList reports{"Clear UpLog File"};
    for (const QString& prefix : {QString("当前日志文件大小："), QString("整理后的日志大小：")}) {
        const qsizetype at = text.indexOf(prefix);
        if (at >= 0) {
            // Cut at the line end, because recordLength() adds the closing frame itself and would
            // count it twice.
            reports << text.mid(at, text.indexOf('\n', at) - at);
        }
    }
    return reports;
}

}  // namespace

// The private slots are the tests. The temporary directory lives as long as this object, so files
// other than app_log.log stay from one test to the next.
class LogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString logPath() const { return m_dir.filePath("app_log.log"); }

    // A file of n characters, written in large blocks; the first character is 'A', the rest 'x'.
    void writeBigFile(qint64 n) {
        // One byte per character, so the size in bytes equals the character count. The odd first
        // byte shows afterwards whether the front was cut: 'A' means untouched, 'x' means
        // shortened.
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
        // Reset before the comparison, since a failing QCOMPARE returns from the test and would
        // leave the clock fixed for the tests after it.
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
        // This row has to stay first: it expects no trimmed size in other.log, a file init() does
        // not delete, and the next row adds one there.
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
        // About a hundred million characters, trimmed on a worker while this thread keeps logging.
        writeBigFile(ConsoleOutput::kLogLimit + 10);
        auto trim = QtConcurrent::run([this] { ConsoleOutput(logPath()).clearUpLogFile(); });
        int written = 0;
        qsizetype logged = 0;  // characters of the records this thread wrote
        qint64 longestStall = 0;
        QElapsedTimer clock;
        auto log = [&] {
            const QString message = QString("during trim %1").arg(written++);
            clock.start();
            Log::d(message);
            longestStall = std::max(longestStall, clock.nsecsElapsed());
            logged += recordLength(message);
        };
        while (!trim.isFinished()) {
            log();
            QThread::msleep(1);
        }
        // One record after the trim has finished, so there is at least one even if the worker was
        // faster than the loop, and the file must end with it.
        log();
        qInfo("longest wait of a record logged during the trim: %.2f ms (%d records)",
              double(longestStall) / 1e6, written);

        const QString text = testing::readAll(logPath());
        qsizetype at = 0;
        for (int i = 0; i < written; ++i) {
            // Searching on from the previous match also proves the order. The line breaks on both
            // sides keep number 1 from matching 10.
            at = text.indexOf(QString("\nduring trim %1\n").arg(i), at);
            QVERIFY2(at >= 0, qPrintable(QString::number(i)));
        }
        QVERIFY(text.endsWith(QString("\nduring trim %1\n======================\n\n").arg(written - 1)));
        QVERIFY(text.contains("整理后的日志大小："));
        // The old part kept is within the limit; beyond it the file holds only what was logged meanwhile.
        QVERIFY(text.startsWith('x'));
        // The first arrow belongs to the first record; taking off the 23 characters of its stamp
        // gives the length of the old text before it.
        const qsizetype old = text.indexOf(" ===> ") - QString("2024-03-07 09:05:03.042").size();
        QVERIFY(old > 0 && old <= ConsoleOutput::kLogLimit);
        for (const QString& report : trimReports(text)) {
            logged += recordLength(report);
        }
        QVERIFY2(text.size() <= ConsoleOutput::kLogLimit + logged,
                 qPrintable(QString("%1 characters").arg(text.size())));
    }

    // The file is "Axx🍜" plus `after` times 'x', so 5 + after characters. With L as the limit,
    // after = L - 1 gives L + 4: the cut falls after four characters, between the emoji's halves,
    // and L - 1 remain. With after = L - 2 it falls after three, so the emoji stays and the file
    // has 4 + L - 2 = L + 2 bytes.
    void trimKeepsCharactersWhole_data() {
        QTest::addColumn<qint64>("after");  // characters after the emoji
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<QByteArray>("start");
        // A four-byte character counts two; one the cut would halve is left out whole.
        QTest::newRow("pair across the cut") << qint64(ConsoleOutput::kLogLimit - 1)
                                             << qint64(ConsoleOutput::kLogLimit - 1) << QByteArray("x");
        QTest::newRow("pair just inside") << qint64(ConsoleOutput::kLogLimit - 2)
                                          << qint64(ConsoleOutput::kLogLimit + 2) << QByteArray("🍜");
    }

    void trimKeepsCharactersWhole() {
        QFETCH(qint64, after);
        QFETCH(qint64, kept);
        QFETCH(QByteArray, start);
        Log::setFilePath(m_dir.filePath("other.log"));
        {
            // The inner scope closes the file, which flushes the buffered bytes before the trim
            // opens it.
            QFile file(logPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Axx🍜");
            const QByteArray block(8 * 1024 * 1024, 'x');
            for (qint64 left = after; left > 0; left -= block.size()) {
                file.write(block.constData(), std::min<qint64>(left, block.size()));
            }
        }
        ConsoleOutput(logPath()).clearUpLogFile();
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), kept);  // bytes: the emoji takes four
        QCOMPARE(file.read(start.size()), start);
    }

    void unreadableFileIsTreatedAsEmpty() {
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 0xFF and 0xFE never occur in UTF-8. The space after \xfe ends the escape, which would
        // otherwise take in the b as a hex digit.
        file.write("\xff\xfe broken utf-8");
        file.close();
        // Log writes to this very file, so the trim's error and size report are found in it
        // afterwards.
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
        // The throw leaves a callback run by the event loop. The second timer fires later in the
        // same loop, so `after` turns true only if the loop outlived the exception.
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
        // The lambda must capture nothing: its closure is a temporary, gone by the time the
        // coroutine resumes. The throw comes after the suspension, so it surfaces from the event
        // loop and not from the call to spawn().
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

    void frameworkMessagesAreFramedLikeErrors_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("Qt warning") << "qWarning"
                                    << "a framed warning";
        QTest::newRow("Qt critical") << "qCritical"
                                     << "a framed critical";
        QTest::newRow("QML binding error") << "qml"
                                           << "ReferenceError: missingThing is not defined";
        QTest::newRow("QML console.error") << "console"
                                           << "said by console.error";
    }

    void frameworkMessagesAreFramedLikeErrors() {
        QFETCH(QString, source);
        QFETCH(QString, message);
        ErrorHelper::init();
        if (source == "qWarning") {
            qWarning("%s", qPrintable(message));
        } else if (source == "qCritical") {
            qCritical("%s", qPrintable(message));
        } else {
            QQmlEngine engine;
            QQmlComponent component(&engine);
            // The binding error does not stop creation, so an object is expected in both cases.
            // The URL only names the source; the text comes from the string.
            component.setData(source == "qml" ? "import QtQml\nQtObject { property int x: missingThing + 1 }"
                                              : "import QtQml\nQtObject { Component.onCompleted: "
                                                "console.error(\"said by console.error\") }",
                              QUrl("qrc:/framed.qml"));
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
        }
        const QString text = testing::readAll(logPath());
        const QString frame = "    ---------------- APP Exception ----------------\n    ";
        const qsizetype said = text.indexOf(message);
        QVERIFY2(said >= 0, qPrintable(text));
        // Looks backwards from the message for the nearest frame line. Only text on the same line
        // may stand between them, such as the position put before a QML error.
        const qsizetype opening = text.lastIndexOf(frame, said);
        QVERIFY(opening >= 0);
        QVERIFY(!text.mid(opening + frame.size(), said - opening - frame.size()).contains('\n'));
        QVERIFY(text.indexOf("\n" + frame, said) > said);
    }

    void consoleEchoKeepsCharactersWhole_data() {
        QTest::addColumn<QString>("message");
        // The record starts with 24 characters of frame; the echo cuts after 1000.
        const qsizetype beforeCut = 1000 - QString("======================\n\n").size() - 1;
        QTest::newRow("emoji across the cut") << QString(beforeCut, u'a') + "🍜b";
        QTest::newRow("Chinese across the cut") << QString(beforeCut, u'a') + "中文";
        // Each emoji takes two places. The leading letter puts the first one at place 26, so pairs
        // start at even places and the cut after place 1000 would halve one.
        QTest::newRow("emoji only") << "a" + QString("🍜").repeated(1500);
    }

    void consoleEchoKeepsCharactersWhole() {
#ifdef Q_OS_UNIX
        QFETCH(QString, message);
        // Standard output, caught in a file while the record is written.
        QTemporaryFile capture;
        QVERIFY(capture.open());
        std::fflush(stdout);
        // Keeps the real output reachable. No QVERIFY may stand between here and the restoring
        // dup2, since its early return would leave standard output in the file.
        const int saved = ::dup(STDOUT_FILENO);
        ::dup2(capture.handle(), STDOUT_FILENO);
        Log::d(message);
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        // The duplicated descriptor shares its file position with capture, so after the write it
        // stands at the end.
        capture.seek(0);
        const QByteArray echo = capture.readAll();

        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(echo);
        QVERIFY(!utf8.hasError());
        for (const QString& line : text.split('\n')) {
            QVERIFY(line.size() <= 1000);
        }
        QString withoutBreaks = text;
        // Takes out the line breaks of the frame and those added by the echo, so the check holds
        // wherever the echo cuts. No time stamp is expected on standard output.
        QCOMPARE(withoutBreaks.remove('\n'),
                 QString("======================" + message + "======================"));
#else
        QSKIP("standard output is caught with POSIX calls");
#endif
    }
};

PLATTIX_TEST_MAIN(LogTest)
#include "tst_log.moc"
