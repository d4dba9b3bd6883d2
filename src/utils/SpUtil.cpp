/*
 * Maps each preference to a fixed key in the PreferenceStore, which is looked up in the Registry
 * on every call, so nothing is cached here. Getter and setter of a preference must keep the same
 * key, and renaming one loses sight of values already stored. Text and flag getters pass their
 * fallback to the store, while language and page size also check what comes back.
 */
#include "SpUtil.h"

#include "core/base/Registry.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"

#include <exception>

PreferenceStore& SpUtil::store() {
    return Registry::instance().get<PreferenceStore>();
}

QString SpUtil::getToken() {
    return store().getString(QStringLiteral("token"), QString(""));
}
void SpUtil::setToken(const QString& token) {
    store().setString(QStringLiteral("token"), token);
}
void SpUtil::removeToken() {
    store().remove(QStringLiteral("token"));
}

QString SpUtil::getUserName() {
    return store().getString(QStringLiteral("username"), QString(""));
}
void SpUtil::setUserName(const QString& name) {
    store().setString(QStringLiteral("username"), name);
}
void SpUtil::removeUserName() {
    store().remove(QStringLiteral("username"));
}

QString SpUtil::getPassword() {
    return store().getString(QStringLiteral("password"), QString(""));
}
void SpUtil::setPassword(const QString& password) {
    store().setString(QStringLiteral("password"), password);
}
void SpUtil::removePassword() {
    store().remove(QStringLiteral("password"));
}

bool SpUtil::isRemember() {
    return store().getBool(QStringLiteral("isRemember"), false);
}
void SpUtil::setRemember(bool remember) {
    store().setBool(QStringLiteral("isRemember"), remember);
}

// A record that cannot be parsed is logged and answered like a missing one, so callers have a
// single case to handle.
std::optional<Language> SpUtil::getLanguage() {
    const QString stored = store().getString(QStringLiteral("language"));
    if (stored.isNull()) {
        return std::nullopt;
    }
    try {
        return Language::fromJson(stored);
    } catch (const std::exception& e) {
        Log::d(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void SpUtil::updateLanguage(const Language& language) {
    store().setString(QStringLiteral("language"), language.toJson());
}

int SpUtil::getOrderPageSize() {
    const int size = store().getInt(QStringLiteral("orderPageSize"), kDefaultOrderPageSize);
    // A hand-edited value of no orders per page would show an empty history forever.
    return size > 0 ? size : kDefaultOrderPageSize;
}

// Stores the size unchecked; the getter keeps the range, so a stored 0 reads back as 10.
void SpUtil::setOrderPageSize(int size) {
    store().setInt(QStringLiteral("orderPageSize"), size);
}
