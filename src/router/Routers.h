#pragma once

#include "core/base/Navigator.h"

#include <QHash>

// The one place that maps names to views: the program's routes, its overlay kinds and the main
// layout's pages. Adding a page means its folder plus a line here.
class Routers {
public:
    static QHash<QString, RouteSpec> routePages();
    static QHash<QString, Navigator::OverlaySpec> overlays();
    static QHash<int, QUrl> layoutPages();
    // Hands all three to the navigator.
    static void install(Navigator& navigator);
};
