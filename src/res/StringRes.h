#pragma once

#include <QHash>
#include <QString>

// The translation table by locale key ("en_US", "en_UK", "zh_CN", "ja_JP"). The screens show fixed
// Chinese texts; the table exists so that a language can be added without touching the pages.
class StringRes {
public:
    static const QHash<QString, QHash<QString, QString>>& keys();
};
