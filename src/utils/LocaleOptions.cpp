/*
 * Picks the language and country codes for the program and turns them into a QLocale. A complete
 * stored choice wins; otherwise the device's language is looked up in the supported list, with the
 * default as last resort, and the result is stored.
 */
#include "LocaleOptions.h"

#include "core/support/Log.h"
#include "utils/SpUtil.h"

QPair<QString, QString> LocaleOptions::codes(const QLocale& device) {
    if (const auto stored = SpUtil::getLanguage();
        stored && !stored->language.isEmpty() && !stored->country.isEmpty()) {
        return {stored->language, stored->country};
    }
    Log::d(QStringLiteral("当前语言或者地区为空"));
    // Qt already speaks the current codes ("he", not "iw").
    const QString deviceLanguage = QLocale::languageToCode(device.language());
    const Language* chosen = nullptr;
    for (const Language& entry : languageList()) {
        // Only the language is compared, so the country comes from the first matching entry, not
        // from the device.
        if (entry.language == deviceLanguage) {
            chosen = &entry;
            break;
        }
    }
    if (!chosen) {
        Log::d(QStringLiteral("加载默认的语言"));
        chosen = &defLanguage();
    } else {
        Log::d(QStringLiteral("加载具体的语言: ") + chosen->country + QStringLiteral(", ") +
               chosen->language);
    }
    SpUtil::updateLanguage(*chosen);
    return {chosen->language, chosen->country};
}

QLocale LocaleOptions::getDefault(const QLocale& device) {
    const auto [language, country] = codes(device);
    // QLocale expects an upper-case country: "zh" and "cn" make "zh_CN".
    return QLocale(language + QLatin1Char('_') + country.toUpper());
}
