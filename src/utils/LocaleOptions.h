#pragma once

#include <QLocale>

class LocaleOptions {
public:
    // The stored language when it is complete; otherwise the device's, stored for next time.
    static QLocale getDefault(const QLocale& device = QLocale::system());
    // The language and country codes of the locale getDefault chose.
    static QPair<QString, QString> codes(const QLocale& device = QLocale::system());
};
