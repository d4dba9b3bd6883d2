#pragma once

#include "core/base/Navigator.h"

#include <QHash>

// The one place that maps names to views and declares what each page registers, and for how long: for the
// whole run (made at start-up, once the services are there), for each visit of its route, or anew each time
// the layout builds it. Adding a page means its folder plus its lines here.
class Routers {
public:
    // Makes the page objects that live for the whole run, in the order of the table (a second call finds
    // them made and changes nothing).
    static void createRunLongPages();
    // The layout built one of its pages: what that page makes or binds then.
    static void layoutPageShown(int kind);

    static QHash<QString, RouteEntry> routePages();
    static QHash<QString, Navigator::OverlaySpec> overlays();
    static QHash<int, QUrl> layoutPages();
    // Hands all three to the navigator.
    static void install(Navigator& navigator);
};
