#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace testing {

struct Secret {
    QString name;  // what a finding reports; never the value
    QString value;
};

// Where the secrets are found, as "file: name". A secret made of digits only counts as a whole number
// (not as part of a longer run of digits, such as a payment code or a time).
inline QStringList secretHits(const QStringList& files, const QList<Secret>& secrets) {
    QStringList hits;
    for (const QString& file : files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(in.readAll());
        for (const Secret& secret : secrets) {
            if (secret.value.isEmpty()) {
                continue;
            }
            static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
            const bool found =
                digitsOnly.match(secret.value).hasMatch()
                    ? text.contains(QRegularExpression(QStringLiteral("(?<![0-9])") + secret.value +
                                                       QStringLiteral("(?![0-9])")))
                    : text.contains(secret.value);
            if (found) {
                hits.append(QDir(file).dirName() + QStringLiteral(": ") + secret.name);
            }
        }
    }
    return hits;
}

// How often numbers of the set stand whole in the text (no digit adjoining), in one pass: many payment
// codes are looked up rather than searched for one by one.
inline int wholeNumberHits(QByteArrayView text, const QSet<QByteArray>& numbers) {
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (const QByteArray& number : numbers) {
        shortest = std::min(shortest, number.size());
    }
    int hits = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        if (end - at >= shortest && numbers.contains(text.sliced(at, end - at).toByteArray())) {
            ++hits;
        }
        at = end > at ? end : at + 1;
    }
    return hits;
}

// How often the value stands in the text. A number counts only where it is not part of a longer one: no
// digit or decimal point adjoins it (a numeric password inside an amount or a time is no hit).
inline int occurrences(const QByteArray& text, const QByteArray& value, bool number) {
    if (value.isEmpty()) {
        return 0;
    }
    int hits = 0;
    for (qsizetype at = text.indexOf(value); at >= 0; at = text.indexOf(value, at + 1)) {
        if (number) {
            const auto joins = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
            const qsizetype end = at + value.size();
            if ((at > 0 && joins(text[at - 1])) || (end < text.size() && joins(text[end]))) {
                continue;
            }
        }
        ++hits;
    }
    return hits;
}

// The program's files in a test folder: its log, its settings, its saved cart; not the stand-in's
// database or the screenshots.
inline QStringList programFiles(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.log"), QStringLiteral("*.ini"), QStringLiteral("*.json")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    return files;
}

// The demo members' credentials as the stand-in hands them out.
inline QList<Secret> memberSecrets() {
    QList<Secret> secrets;
    for (const char* member : {"10000001", "10000002", "VIP00003"}) {
        secrets.append({QStringLiteral("loginPwd"), QStringLiteral("lp-") + QLatin1String(member)});
        secrets.append({QStringLiteral("payPwd"), QStringLiteral("pp-") + QLatin1String(member)});
        secrets.append({QStringLiteral("pwdKey"), QStringLiteral("pk-") + QLatin1String(member)});
    }
    return secrets;
}

}  // namespace testing
