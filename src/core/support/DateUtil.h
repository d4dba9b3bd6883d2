#pragma once

#include <QDateTime>
#include <QString>

class DateUtil {
public:
    // Replaces the tokens y, M, d, H, m, s and S in the pattern (plain substrings, one leading zero at most).
    static QString formatDate(const QDateTime& dateTime, const QString& pattern);
    static QString getCurrentTime();         // "yyyy-MM-dd HH:mm:ss"
    static QString getNowDateyyyymmddStr();  // "yyyyMMdd"
    static qint64 getNowDateMs();
    static QString getTimeStrFromTimestamp(qint64 milliseconds);  // local "yyyyMMdd"
    static QString getTimeEpoch(qint64 milliseconds);             // local "2024-03-07 09:05:03.042"
};

// "20240307" → "03月07日".
QString formatAddDivider(const QString& yyyyMMdd);
