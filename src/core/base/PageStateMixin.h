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

    virtual void onResume() {}
    virtual void onPause() {}

    const RouteRef& pageRoute() const { return m_route; }

private:
    RouteRef m_route;
};
