#include "ConsoleOutput.h"

#include "DateUtil.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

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
    QByteArray bytes;
    {
        QFile file(m_filePath);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
    }
    const qint64 readSize = bytes.size();
    QString text;
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(bytes);
        if (decoder.hasError()) {
            Log::d(QStringLiteral("readAsString error ") + QStringLiteral("the log file is not valid UTF-8"));
            text.clear();
        }
        bytes.clear();
    }
    const qsizetype n = text.size();
    Log::d(QStringLiteral("当前日志文件大小：") + megabytes(n) + QStringLiteral("MB"));
    if (n < kLogLimit) {
        return;
    }
    const QByteArray kept = QStringView(text).right(kLogLimit).toUtf8();
    text.clear();
    Log::d(QStringLiteral("整理后的日志大小：") + megabytes(kLogLimit) + QStringLiteral("MB"));

    QString error;
    {
        std::lock_guard lock(*m_lock);
        // Records appended since the file was read stay behind the kept text.
        QByteArray appended;
        QFile current(m_filePath);
        if (current.open(QIODevice::ReadOnly) && current.seek(readSize)) {
            appended = current.readAll();
        }
        current.close();
        // Written aside and swapped in whole, so a failed write leaves the file as it was.
        QSaveFile file(m_filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(kept) != kept.size() ||
            file.write(appended) != appended.size() || !file.commit()) {
            error = file.errorString();
        }
    }
    if (!error.isNull()) {
        Log::d(QStringLiteral("writeAsString error ") + error);
    }
}
