/*
 * Supplies a two-level lookup, locale key and then text key, built once on first use and shared by
 * reference; each locale holds just "appName".
 */
#include "StringRes.h"

const QHash<QString, QHash<QString, QString>>& StringRes::keys() {
    static const QHash<QString, QHash<QString, QString>> table = {
        {QStringLiteral("en_US"), {{QStringLiteral("appName"), QStringLiteral("Plattix")}}},
        {QStringLiteral("en_UK"), {{QStringLiteral("appName"), QStringLiteral("Plattix")}}},
        {QStringLiteral("zh_CN"), {{QStringLiteral("appName"), QStringLiteral("Plattix")}}},
        {QStringLiteral("ja_JP"), {{QStringLiteral("appName"), QStringLiteral("Plattix")}}},
    };
    return table;
}
