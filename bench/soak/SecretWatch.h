#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace soak {

// The secrets the program handled during the day, and where they turn up in what it wrote.
class SecretWatch {
public:
    // A secret by name; digits count only where no further digit or point adjoins them.
    struct Secret {
        QString name;
        QByteArray value;
        bool digits = false;
    };

    void add(Secret secret) { m_secrets.push_back(std::move(secret)); }
    // A payment code, once the soak uses it.
    QString used(const QString& code) {
        m_payCodes.insert(code.toUtf8());
        return code;
    }
    // The cart journal as one of its writes left it: whatever it ever held, not only what it holds at the
    // end.
    void journalWritten(const QByteArray& text);
    void forgetJournal() { m_journalHits.clear(); }
    // Searches the files; what was searched for and what was found go to the real standard error.
    void scan(const QStringList& files, int realStderr);
    int found() const { return m_secretsFound; }

private:
    std::vector<Secret> m_secrets;
    // Every payment code the soak used: thousands, so looked up by number rather than searched one by one.
    QSet<QByteArray> m_payCodes;
    std::map<QString, int> m_journalHits;  // by secret name: the journal as each write left it
    int m_secretsFound = 0;
};

}  // namespace soak
