/*
 * Counts how often the day's secrets and payment codes turn up in the journal's successive writes
 * and in the files the program left. Journal hits gather write by write in a map; the final search
 * adds them as one more entry beside the files, prints names and counts to the given descriptor,
 * and sums them into the total behind found(). A secret or code has to be added before the text
 * that may hold it is counted.
 */
#include "SecretWatch.h"

#include "SecretScan.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace soak {

void SecretWatch::journalWritten(const QByteArray& text) {
    for (const Secret& secret : m_secrets) {
        m_journalHits[secret.name] += testing::occurrences(text, secret.value, secret.digits);
    }
    m_journalHits[QStringLiteral("payment code")] += testing::wholeNumberHits(text, m_payCodes);
}

void SecretWatch::scan(const QStringList& files, int realStderr) {
    std::vector<std::pair<QString, std::map<QString, int>>> found;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = file.readAll();
        std::map<QString, int> hits;
        for (const Secret& secret : m_secrets) {
            if (const int n = testing::occurrences(text, secret.value, secret.digits)) {
                hits[secret.name] += n;
            }
        }
        if (const int n = testing::wholeNumberHits(text, m_payCodes)) {
            hits[QStringLiteral("payment code")] += n;
        }
        found.emplace_back(QFileInfo(name).fileName(), std::move(hits));
    }
    // journalWritten() leaves a zero entry for a name it looked for in vain, so only names with
    // hits are carried over.
    std::map<QString, int> journal;
    for (const auto& [name, n] : m_journalHits) {
        if (n > 0) {
            journal[name] = n;
        }
    }
    found.emplace_back(QStringLiteral("cart-journal.json (as written)"), std::move(journal));
    QStringList names;
    for (const Secret& secret : m_secrets) {
        names.append(secret.name);
    }
    // The report gives names and a count of codes, not the values.
    names.append(QStringLiteral("%1 payment codes").arg(m_payCodes.size()));
    dprintf(realStderr, "secrets searched for: %s\n", qPrintable(names.join(QStringLiteral(", "))));
    for (const auto& [file, hits] : found) {
        for (const auto& [name, n] : hits) {
            m_secretsFound += n;
            dprintf(realStderr, "secret found: %s: %s (%d)\n", qPrintable(file), qPrintable(name), n);
        }
    }
}

}  // namespace soak
