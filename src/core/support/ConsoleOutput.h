#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// Writes log records to one file. Every output of the same file shares one lock, so records never
// interleave and the start-up trim cannot lose a record appended while it runs.
class ConsoleOutput {
public:
    static constexpr qsizetype kLogLimit = 104857600;  // characters kept by the trim (100 × 1024 × 1024)

    explicit ConsoleOutput(QString filePath);

    // Appends one record: the time stamp, " ===> ", then every line followed by a line break.
    void output(const QStringList& lines);

    // Keeps the last kLogLimit characters the file had when the trim began, followed by every record
    // appended while it ran. Appends wait only for the short swap at its end, not for the rewrite.
    void clearUpLogFile();

    const QString& filePath() const { return m_filePath; }

    // The documents folder's "app_log.log", or PLATTIX_LOG_DIR's; empty when neither is known.
    static QString defaultFilePath();

private:
    bool append(const QByteArray& bytes);

    QString m_filePath;
    std::shared_ptr<std::mutex> m_lock;
};
