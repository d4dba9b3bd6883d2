#pragma once

#include "RouteRef.h"

#include <QObject>

// The lifecycle half of a page's state: subscribes onResume/onPause for the page's route.
class PageStateMixin {
public:
    virtual ~PageStateMixin();

    // The page's route is known: subscribe (repeated calls are harmless).
    void didChangeDependencies(const RouteRef& route);
    void dispose();
    // The page now lives in another route (its host was rebuilt): the hooks move there.
    void rebind(const RouteRef& route);

    virtual void onResume() {}
    virtual void onPause() {}

    const RouteRef& pageRoute() const { return m_route; }

private:
    RouteRef m_route;
};
