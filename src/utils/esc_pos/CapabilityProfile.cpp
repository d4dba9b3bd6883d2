/*
 * Reads the printer's code page numbers from JSON and looks them up by name. load passes the
 * file's bytes to fromJson, which builds the list that getCodePageId then searches. Unreadable
 * input, a missing default profile and an unknown name all end in an EscPosError.
 */
#include "CapabilityProfile.h"

#include "Generator.h"

#include <QFile>
#include <nlohmann/json.hpp>

CapabilityProfile CapabilityProfile::load(const QString& file) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        throw EscPosError("The capabilities file cannot be read: " + file.toStdString());
    }
    return fromJson(source.readAll());
}

CapabilityProfile CapabilityProfile::fromJson(const QByteArray& text) {
    // The last argument turns parse exceptions off, so broken JSON comes back as discarded and
    // gets the same error as a missing profile.
    const auto json =
        nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("profiles") ||
        !json["profiles"].is_object() || !json["profiles"].contains("default")) {
        throw EscPosError("The CapabilityProfile 'default' does not exist");
    }
    const auto& profile = json["profiles"]["default"];
    CapabilityProfile result;
    if (profile.is_object() && profile.contains("codePages") && profile["codePages"].is_object()) {
        for (const auto& [key, value] : profile["codePages"].items()) {
            bool ok = false;
            const int id = QString::fromStdString(key).toInt(&ok);
            // The key is the number and the value the name: "2": "X" becomes {2, "X"}. Entries of
            // another shape are skipped.
            if (ok && value.is_string()) {
                result.m_codePages.append({id, QString::fromStdString(value.get<std::string>())});
            }
        }
    }
    return result;
}

int CapabilityProfile::getCodePageId(const QString& name) const {
    // The first match in file order wins when a name appears under several numbers.
    for (const CodePage& page : m_codePages) {
        if (page.name == name) {
            return page.id;
        }
    }
    throw EscPosError("Code Page '" + name.toStdString() + "' isn't defined for this profile");
}
