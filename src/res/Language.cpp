/*
 * Converts a Language to JSON and back, and supplies the selectable languages and the default one.
 * Reading is strict: textMember rejects a missing or non-text key, so fromJson never returns a
 * half-filled value.
 */
#include "Language.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

QString textMember(const nlohmann::ordered_json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) {
        throw std::runtime_error(std::string("Language: \"") + key + "\" is not a text");
    }
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// ordered_json keeps the insertion order, where plain nlohmann::json would sort the keys.
// toStdString gives the UTF-8 that dump() requires.
QString Language::toJson() const {
    nlohmann::ordered_json json;
    json["name"] = name.toStdString();
    json["defName"] = defName.toStdString();
    json["language"] = language.toStdString();
    json["country"] = country.toStdString();
    return QString::fromStdString(json.dump());
}

Language Language::fromJson(const QString& text) {
    const auto json = nlohmann::ordered_json::parse(text.toStdString());  // throws on bad JSON
    // Valid JSON such as [] or 5 parses without error and is refused here. Extra keys in an object
    // are ignored.
    if (!json.is_object()) {
        throw std::runtime_error("Language: not a JSON object");
    }
    Language result;
    result.name = textMember(json, "name");
    result.defName = textMember(json, "defName");
    result.language = textMember(json, "language");
    result.country = textMember(json, "country");
    return result;
}

const QList<Language>& languageList() {
    // Built once on the first call; callers share it by reference for the rest of the run.
    static const QList<Language> list = {
        {QStringLiteral("English（US）"), QStringLiteral("english"), QStringLiteral("en"),
         QStringLiteral("US")},
        {QStringLiteral("English（UK）"), QStringLiteral("english"), QStringLiteral("en"),
         QStringLiteral("UK")},
        {QStringLiteral("中文"), QStringLiteral("chinese"), QStringLiteral("zh"), QStringLiteral("cn")},
        {QStringLiteral("日本語"), QStringLiteral("japanese"), QStringLiteral("ja"), QStringLiteral("JP")},
    };
    return list;
}

const Language& defLanguage() {
    static const Language language{QStringLiteral("English"), QStringLiteral("english"), QStringLiteral("en"),
                                   QStringLiteral("US")};
    return language;
}
