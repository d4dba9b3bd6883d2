/*
 * Turns instants into text, either by replacing tokens in a pattern or through Qt's own formatter.
 * Functions that need the present ask Clock::now(), so fixing the clock fixes their results too.
 * Timestamps are read as local time, so the resulting day depends on the time zone.
 */
#include "DateUtil.h"

#include "Clock.h"

namespace {

void replaceToken(QString& pattern, const QString& shortToken, const QString& longToken, int value) {
    if (!pattern.contains(shortToken)) {
        return;
    }
    // Only one form is replaced: once the long token occurs, a lone short one elsewhere stays as
    // it is. With "MM", 3 becomes "03" and 12 stays "12".
    if (pattern.contains(longToken)) {
        pattern.replace(longToken,
                        value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value));
    } else {
        pattern.replace(shortToken, QString::number(value));
    }
}

}  // namespace

QString DateUtil::formatDate(const QDateTime& dateTime, const QString& pattern) {
    QString text = pattern;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (text.contains(QStringLiteral("yy"))) {
        const QString year = QString::number(date.year());
        if (text.contains(QStringLiteral("yyyy"))) {
            text.replace(QStringLiteral("yyyy"), year);
        } else {
            text.replace(QStringLiteral("yy"), year.mid(2));
        }
    }
    // Tokens are case-sensitive, and the inserted values are digits, so no later step can mistake
    // them for a token.
    replaceToken(text, QStringLiteral("M"), QStringLiteral("MM"), date.month());
    replaceToken(text, QStringLiteral("d"), QStringLiteral("dd"), date.day());
    replaceToken(text, QStringLiteral("H"), QStringLiteral("HH"), time.hour());
    replaceToken(text, QStringLiteral("m"), QStringLiteral("mm"), time.minute());
    replaceToken(text, QStringLiteral("s"), QStringLiteral("ss"), time.second());
    replaceToken(text, QStringLiteral("S"), QStringLiteral("SSS"), time.msec());
    return text;
}

QString DateUtil::getCurrentTime() {
    return formatDate(Clock::now(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateUtil::getNowDateyyyymmddStr() {
    return formatDate(Clock::now(), QStringLiteral("yyyyMMdd"));
}

qint64 DateUtil::getNowDateMs() {
    return Clock::now().toMSecsSinceEpoch();
}

QString DateUtil::getTimeStrFromTimestamp(qint64 milliseconds) {
    return formatDate(QDateTime::fromMSecsSinceEpoch(milliseconds), QStringLiteral("yyyyMMdd"));
}

QString DateUtil::getTimeEpoch(qint64 milliseconds) {
    // Qt's zzz pads to three digits: 42 ms gives ".042", where SSS in formatDate gives "42".
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString formatAddDivider(const QString& yyyyMMdd) {
    // Input shorter than eight characters is not rejected; the missing digits are simply left out.
    return yyyyMMdd.mid(4, 2) + QStringLiteral("月") + yyyyMMdd.mid(6, 2) + QStringLiteral("日");
}
