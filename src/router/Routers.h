#pragma once

#include "core/base/Navigator.h"

#include <QHash>

// The named routes of the program; each creates its page anew when entered.
class Routers {
public:
    static QHash<QString, RouteSpec> routePages();
};
