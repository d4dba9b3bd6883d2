#pragma once

#include <QList>
#include <QString>

struct CodePage {
    int id = 0;
    QString name;
};

// The code pages of the printer profile "default".
class CapabilityProfile {
public:
    // Reads "profiles" → "default" → "codePages" from a capabilities file.
    static CapabilityProfile load(const QString& file);
    static CapabilityProfile fromJson(const QByteArray& json);

    int getCodePageId(const QString& name) const;
    const QList<CodePage>& codePages() const { return m_codePages; }

private:
    QList<CodePage> m_codePages;
};
