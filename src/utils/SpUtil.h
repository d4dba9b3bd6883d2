/*
 * Static access to the stored sign-in values, language and order page size, with no state of its
 * own, so callers need no object.
 */
#pragma once

#include "res/Language.h"

#include <QString>

#include <optional>

class PreferenceStore;

// The named preferences; getters read what was loaded at start-up, setters write through.
class SpUtil {
public:
    static QString getToken();
    static void setToken(const QString& token);
    static void removeToken();

    static QString getUserName();
    static void setUserName(const QString& name);
    static void removeUserName();

    static QString getPassword();
    static void setPassword(const QString& password);
    static void removePassword();

    static bool isRemember();
    static void setRemember(bool remember);

    // Empty when no language is stored or the stored one cannot be read.
    static std::optional<Language> getLanguage();
    static void updateLanguage(const Language& language);

    // Stands in for a missing size and for one that is not positive.
    static constexpr int kDefaultOrderPageSize = 10;
    static int getOrderPageSize();
    static void setOrderPageSize(int size);

private:
    static PreferenceStore& store();
};
