#include "ConsoleOutput.h"

#include "DateUtil.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <filesystem>

namespace {

// One lock per file, shared by every output that writes it.
std::shared_ptr<std::mutex> lockFor(const QString& path) {
    static std::mutex registryGuard;
    static QHash<QString, std::weak_ptr<std::mutex>> locks;
    std::lock_guard guard(registryGuard);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (auto existing = locks.value(key).lock()) {
        return existing;
    }
    auto created = std::make_shared<std::mutex>();
    locks.insert(key, created);
    return created;
}

QString megabytes(qsizetype characters) {
    return QString::number(double(characters) / 1024 / 1024, 'f', 2);
}

// Characters are counted as UTF-16 units, as the text would have in memory; the bytes are valid UTF-8.
qsizetype utf16Length(QByteArrayView utf8) {
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = uchar(c);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// Where the last `limit` units of the text begin; a character that does not fit whole is left out.
qsizetype lastCharacters(QByteArrayView utf8, qsizetype limit) {
    qsizetype units = 0;
    qsizetype start = utf8.size();
    for (qsizetype at = utf8.size() - 1; at >= 0; --at) {
        const auto byte = uchar(utf8[at]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        units += byte >= 0xF0 ? 2 : 1;
        if (units > limit) {
            break;
        }
        start = at;
    }
    return start;
}

}  // namespace

ConsoleOutput::ConsoleOutput(QString filePath)
    : m_filePath(std::move(filePath)), m_lock(lockFor(m_filePath)) {
    if (!m_filePath.isEmpty()) {
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    }
}

QString ConsoleOutput::defaultFilePath() {
    QString dir = qEnvironmentVariable("PLATTIX_LOG_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (dir.isEmpty()) {
        return QString();
    }
    return dir + QStringLiteral("/app_log.log");
}

bool ConsoleOutput::append(const QByteArray& bytes) {
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    file.flush();
    return written;
}

void ConsoleOutput::output(const QStringList& lines) {
    if (m_filePath.isEmpty()) {
        return;
    }
    QByteArray record = DateUtil::getTimeEpoch(DateUtil::getNowDateMs()).toUtf8() + " ===> ";
    for (const QString& line : lines) {
        record += line.toUtf8();
        record += '\n';
    }
    std::lock_guard lock(*m_lock);
    append(record);
}

void ConsoleOutput::clearUpLogFile() {
    Log::d(QStringLiteral("Clear UpLog File"));
    if (m_filePath.isEmpty() || !QFile::exists(m_filePath)) {
        return;
    }
    // Records are written whole under the lock, so a size taken under it ends with a whole record. The
    // lock is held again only to take what was appended meanwhile and to swap the files: appends (the UI
    // thread logs too) wait for that, never for the rewrite.
    qint64 snapshot = 0;
    {
        std::lock_guard lock(*m_lock);
        snapshot = QFileInfo(m_filePath).size();
    }
    QByteArray bytes;
    {
        QFile file(m_filePath);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.read(snapshot);
        }
    }
    if (!QByteArrayView(bytes).isValidUtf8()) {
        Log::d(QStringLiteral("readAsString error ") + QStringLiteral("the log file is not valid UTF-8"));
        bytes.clear();
    }
    const qsizetype n = utf16Length(bytes);
    Log::d(QStringLiteral("当前日志文件大小：") + megabytes(n) + QStringLiteral("MB"));
    if (n < kLogLimit) {
        return;
    }
    const QByteArrayView kept = QByteArrayView(bytes).sliced(lastCharacters(bytes, kLogLimit));
    Log::d(QStringLiteral("整理后的日志大小：") + megabytes(kLogLimit) + QStringLiteral("MB"));

    // Written aside and swapped in whole, so a failed write leaves the file as it was.
    const QString aside = m_filePath + QStringLiteral(".trim");
    QFile out(aside);
    QString error;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(kept.data(), kept.size()) != kept.size() || !out.flush()) {
        error = out.errorString();
    } else {
        std::lock_guard lock(*m_lock);
        QByteArray appended;
        QFile current(m_filePath);
        if (current.open(QIODevice::ReadOnly) && current.seek(snapshot)) {
            appended = current.readAll();
        }
        current.close();
        if (out.write(appended) != appended.size() || !out.flush()) {
            error = out.errorString();
        } else {
            out.close();
            std::error_code failure;
            std::filesystem::rename(std::filesystem::path(aside.toStdU16String()),
                                    std::filesystem::path(m_filePath.toStdU16String()), failure);
            if (failure) {
                error = QString::fromLocal8Bit(failure.message());
            }
        }
    }
    out.close();
    // Logged only now: the log may be this very file, whose lock is free again.
    if (!error.isNull()) {
        QFile::remove(aside);
        Log::d(QStringLiteral("writeAsString error ") + error);
    }
}
