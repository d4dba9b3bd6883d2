#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
