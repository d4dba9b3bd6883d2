#include "PageStateMixin.h"

#include "RouteHistoryObserver.h"

PageStateMixin::~PageStateMixin() {
    dispose();
}

void PageStateMixin::didChangeDependencies(const RouteRef& route) {
    if (m_route.isNull()) {
        m_route = route;
    }
    if (m_route.isNull()) {
        return;
    }
    // The key of each hook is this object: taking the hook again is the same callback.
    RouteHistoryObserver::addResumeCallback(m_route, {this, [this] { onResume(); }});
    RouteHistoryObserver::addPauseCallback(m_route, {this, [this] { onPause(); }});
}

void PageStateMixin::rebind(const RouteRef& route) {
    dispose();
    m_route = {};
    didChangeDependencies(route);
}

void PageStateMixin::dispose() {
    if (m_route.isNull()) {
        return;
    }
    RouteHistoryObserver::removeResumeCallback(m_route, this);
    RouteHistoryObserver::removePauseCallback(m_route, this);
}
