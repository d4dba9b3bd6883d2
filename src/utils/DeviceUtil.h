#pragma once

#include <QString>

// How the program describes its device to the service.
class DeviceUtil {
public:
    static QString systemVersion() { return QStringLiteral("web"); }
    static QString phoneModel() { return QStringLiteral("Unknown"); }
    static QString appVersion() { return QStringLiteral(PLATTIX_VERSION); }
};
