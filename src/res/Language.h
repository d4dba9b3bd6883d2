#pragma once

#include <QList>
#include <QString>

// One selectable UI language; stored as JSON under the preference "language".
struct Language {
    QString defName;
    QString name;
    QString language;
    QString country;

    bool operator==(const Language&) const = default;

    // Keys "name", "defName", "language", "country", in that order.
    QString toJson() const;
    // Throws std::runtime_error when the text is not a JSON object of texts.
    static Language fromJson(const QString& json);
};

const QList<Language>& languageList();
const Language& defLanguage();
