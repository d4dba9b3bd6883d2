#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>

#include <csignal>
#endif

namespace testing {

// A CUPS scheduler of this process's own: configuration, spool, logs and socket in a temporary folder,
// nothing on the network. From construction on CUPS_SERVER names its socket, so the queues a test adds and
// the jobs it sends never reach the machine's scheduler, and test processes share no queue.
// Make it before anything talks to CUPS (a member of the test object): libcups reads CUPS_SERVER once per
// thread and keeps it.
class PrivateCups {
public:
    PrivateCups()
        : m_dir(baseDir() + QStringLiteral("/plattix-cups-XXXXXX")),
          m_hadServer(qEnvironmentVariableIsSet("CUPS_SERVER")),
          m_previousServer(qgetenv("CUPS_SERVER")) {
        // Set even when the scheduler cannot start: a socket that is not there reaches no printer.
        qputenv("CUPS_SERVER", QFile::encodeName(server()));
        start();
    }
    ~PrivateCups() {
        stop();
        if (m_hadServer) {
            qputenv("CUPS_SERVER", m_previousServer);
        } else {
            qunsetenv("CUPS_SERVER");
        }
    }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool installed() const { return !m_cupsd.isEmpty(); }
    bool ready() const { return m_ready; }
    QString server() const { return m_dir.filePath(QStringLiteral("sock/cups.sock")); }
    qint64 startMs() const { return m_startMs; }
    // Why it is not ready, with the scheduler's own words where it left any.
    QString problem() const {
        QString text = m_problem;
        for (const char* log : {"cupsd.out", "error_log"}) {
            QFile file(m_dir.filePath(QLatin1String(log)));
            if (file.open(QIODevice::ReadOnly)) {
                text += QLatin1Char('\n') + QString::fromUtf8(file.readAll().right(2000));
            }
        }
        return text;
    }

    // A CUPS command-line tool (lpadmin, lpstat, cupsdisable, ...) against this scheduler only.
    bool run(const QString& name, const QStringList& arguments, QString* output = nullptr) const {
        QProcess process;
        process.start(tool(name), QStringList{QStringLiteral("-h"), server()} + arguments);
        const bool ok = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        if (output) {
            *output = QString::fromUtf8(process.readAllStandardOutput());
        }
        return ok;
    }
    // A raw queue to a socket printer on loopback (a file: device writes nothing without a filter).
    bool addQueue(const QString& name, quint16 port) const {
        return run(
            QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("socket://127.0.0.1:%1").arg(port), QStringLiteral("-m"), QStringLiteral("raw")});
    }
    bool removeQueue(const QString& name) const {
        return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
    }

    // Where a CUPS program is: cupsd and the administration tools live in sbin, which a user's PATH may
    // lack.
    static QString tool(const QString& name) {
        QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty()) {
            found = QStandardPaths::findExecutable(
                name,
                {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
        }
        return found.isEmpty() ? name : found;
    }

private:
    // As root cupsd runs the backends as "lp", which must reach the spool: /tmp, not a private TMPDIR. A
    // Unix socket's path has room for about 100 bytes, and cupsd.conf takes no spaces in it.
    static QString baseDir() {
        const QString temp = QDir::tempPath();
        return ::geteuid() == 0 || temp.size() > 60 || temp.contains(QLatin1Char(' '))
                   ? QStringLiteral("/tmp")
                   : temp;
    }

    bool write(const QString& name, const QString& text) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

    void start() {
        const QString cupsd = tool(QStringLiteral("cupsd"));
        if (!QFileInfo(cupsd).isExecutable()) {
            m_problem = QStringLiteral("cupsd is not installed");
            return;
        }
        m_cupsd = cupsd;
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("sock"))) {
            m_problem = QStringLiteral("no folder for the scheduler");
            return;
        }
        // The policy lets whoever reaches the socket do anything (no authentication: the same for root
        // and other users), so the socket lies in a folder of this user's alone; cupsd opens its own
        // folder to others.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("sock")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString root = m_dir.path();
        const QStringList daemon{
            QStringLiteral("Listen ") + server(),
            QStringLiteral("Browsing No"),
            QStringLiteral("BrowseLocalProtocols none"),
            QStringLiteral("DefaultShared No"),
            QStringLiteral("WebInterface No"),
            QStringLiteral("DefaultAuthType None"),
            QStringLiteral("LogLevel warn"),
            QStringLiteral("<Policy default>"),
            QStringLiteral("JobPrivateAccess all"),
            QStringLiteral("JobPrivateValues none"),
            QStringLiteral("SubscriptionPrivateAccess all"),
            QStringLiteral("SubscriptionPrivateValues none"),
            QStringLiteral("<Limit All>"),
            QStringLiteral("Order deny,allow"),
            QStringLiteral("</Limit>"),
            QStringLiteral("</Policy>"),
        };
        // Every file it writes stays in the folder; the default printcap is the machine's.
        const QStringList files{
            QStringLiteral("ServerRoot ") + root,
            QStringLiteral("RequestRoot %1/spool").arg(root),
            QStringLiteral("CacheDir %1/cache").arg(root),
            QStringLiteral("StateDir %1/state").arg(root),
            QStringLiteral("Printcap %1/printcap").arg(root),
            QStringLiteral("ErrorLog %1/error_log").arg(root),
            QStringLiteral("AccessLog %1/access_log").arg(root),
            QStringLiteral("PageLog %1/page_log").arg(root),
        };
        const bool written = write(QStringLiteral("cupsd.conf"), daemon.join(QLatin1Char('\n')) + '\n') &&
                             write(QStringLiteral("cups-files.conf"), files.join(QLatin1Char('\n')) + '\n');
        if (!written) {
            m_problem = QStringLiteral("the scheduler's configuration could not be written");
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Off the machine's D-Bus: no printer of the test is announced there or registered with colord.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus")));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("cupsd.out")));
        m_process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
        // A test that crashes or is killed leaves no scheduler behind.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        QElapsedTimer clock;
        clock.start();
        m_process.start(
            cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("cupsd.conf")),
                    QStringLiteral("-s"), m_dir.filePath(QStringLiteral("cups-files.conf"))});
        if (!m_process.waitForStarted(10000)) {
            m_problem = QStringLiteral("cupsd did not start: ") + m_process.errorString();
            return;
        }
        // Ready once it answers a request; the wait for its end doubles as the pause between tries.
        while (clock.elapsed() < 20000) {
            QString status;
            run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status);
            if (status.contains(QLatin1String("is running"))) {
                m_ready = true;
                break;
            }
            if (m_process.waitForFinished(10)) {
                m_problem = QStringLiteral("cupsd ended at once (exit code %1)").arg(m_process.exitCode());
                return;
            }
        }
        m_startMs = clock.elapsed();
        if (!m_ready) {
            m_problem = QStringLiteral("cupsd did not answer within 20 s");
        }
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning) {
            return;
        }
        // SIGTERM: cupsd ends its jobs' backends and leaves. One that comes while it is busy is seen only
        // after its next second-long wait, so it is sent again meanwhile.
        for (int i = 0; i < 500 && m_process.state() != QProcess::NotRunning; ++i) {
            m_process.terminate();
            m_process.waitForFinished(20);
        }
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QTemporaryDir m_dir;
    QProcess m_process;  // after the folder: it ends before the folder goes
    bool m_hadServer = false;
    QByteArray m_previousServer;
    QString m_cupsd;
    QString m_problem;
    bool m_ready = false;
    qint64 m_startMs = -1;
};

}  // namespace testing
