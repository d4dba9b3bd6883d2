#include "TestSupport.h"
#include "utils/LocalStore.h"

#include <QCoroTask>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

// The program's own database: what it keeps, how it keeps it, and what it does with a file that is not
// its own or is damaged.
class LocalStoreTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The arguments go in as named values (GCC 12 and temporaries in a coroutine's arguments).
    static std::optional<LocalStore::Snapshot> read(LocalStore& store, QByteArray owner) {
        return QCoro::waitFor(store.snapshot(std::move(owner)));
    }
    static bool save(LocalStore& store, QByteArray owner, QString storeCd, QByteArray body,
                     Qt::HANDLE* thread = nullptr) {
        std::function<QByteArray()> make = [body, thread] {
            if (thread) {
                *thread = QThread::currentThreadId();
            }
            return body;
        };
        return QCoro::waitFor(store.saveSnapshot(std::move(owner), std::move(storeCd), std::move(make)));
    }

    // A pragma as another connection reads it from the file.
    static QVariant pragma(const QString& file, const QString& name) {
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reader");
            db.setDatabaseName(file);
            db.open();
            QSqlQuery query(db);
            query.exec("PRAGMA " + name);
            query.next();
            value = query.value(0);
        }
        QSqlDatabase::removeDatabase("reader");
        return value;
    }

private Q_SLOTS:
    void initTestCase() { Log::setFilePath(m_dir.filePath("app_log.log")); }

    // A snapshot goes back as it came, per login; the work runs off the calling thread; the file is in
    // write-ahead mode and marked as this program's.
    void snapshotsArePerLoginAndOffTheUiThread() {
        const QString file = path("kept.db");
        {
            LocalStore store(file);
            QVERIFY(!read(store, "owner-a"));
            Qt::HANDLE worker = nullptr;
            QVERIFY(save(store, "owner-a", "S1001", R"({"a":1})", &worker));
            QVERIFY(worker != nullptr && worker != QThread::currentThreadId());
            QVERIFY(save(store, "owner-b", "S1002", R"({"b":2})"));
            QVERIFY(save(store, "owner-a", "S1001", R"({"a":3})"));  // replaces
        }
        LocalStore again(file);  // a new run reads what the last one wrote
        const auto a = read(again, "owner-a");
        QVERIFY(a);
        QCOMPARE(a->body, QByteArray(R"({"a":3})"));
        QCOMPARE(a->storeCd, QString("S1001"));
        QVERIFY(qAbs(a->takenAt.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(read(again, "owner-b")->storeCd, QString("S1002"));
        QVERIFY(!read(again, "owner-c"));
        QCOMPARE(pragma(file, "journal_mode").toString(), QString("wal"));
        QCOMPARE(pragma(file, "application_id").toInt(), LocalStore::kApplicationId);
        QCOMPARE(again.setAside(), QString());
    }

    // A login is found by a fingerprint of its token, never by the token.
    void theOwnerIsAFingerprint() {
        const QByteArray owner = LocalStore::ownerOf("secret-token-123");
        QCOMPARE(owner.size(), 64);
        QVERIFY(!owner.contains("secret"));
        QCOMPARE(owner, LocalStore::ownerOf("secret-token-123"));
        QVERIFY(owner != LocalStore::ownerOf("secret-token-124"));
    }

    // A file the program cannot use is moved aside, never deleted, and a fresh store begins.
    void aFileThatIsNotOursIsSetAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "text";
        QTest::newRow("another program's database") << "foreign";
        QTest::newRow("damaged") << "damaged";
    }
    void aFileThatIsNotOursIsSetAside() {
        QFETCH(QString, kind);
        const QString file = path(kind + ".db");
        QByteArray original;
        if (kind == "text") {
            original = QByteArray("this is a note, not a database\n").repeated(200);
        } else {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
                db.setDatabaseName(file);
                db.open();
                QSqlQuery query(db);
                if (kind == "damaged") {
                    query.exec(QString("PRAGMA application_id=%1").arg(LocalStore::kApplicationId));
                }
                query.exec("CREATE TABLE things (id INTEGER PRIMARY KEY, text TEXT)");
                for (int i = 0; i < 200; ++i) {
                    query.exec(QString("INSERT INTO things (text) VALUES ('%1')").arg(QString(100, 'x')));
                }
            }
            QSqlDatabase::removeDatabase("maker");
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            original = f.readAll();
            if (kind == "damaged") {
                // The pages after the header are overwritten: the header still says it is ours.
                original.replace(4096, 8192, QByteArray(8192, '\xa5'));
            }
        }
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }

        LocalStore store(file);
        QVERIFY(save(store, "owner", "S1001", "{}"));
        const QString aside = store.setAside();
        QVERIFY2(aside.startsWith(file + ".set-aside-"), qPrintable(aside));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), original);
        QVERIFY(testing::readAll(m_dir.filePath("app_log.log")).contains("local store set aside"));
        QCOMPARE(read(store, "owner")->body, QByteArray("{}"));
        QCOMPARE(pragma(file, "application_id").toInt(), LocalStore::kApplicationId);
    }
};

PLATTIX_TEST_MAIN(LocalStoreTest)
#include "tst_local_store.moc"
