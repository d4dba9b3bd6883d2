#pragma once

#include "RouteRef.h"

#include <QList>
#include <QObject>

enum class NavigationStackAction { push, pop, remove, replace };

struct HistoryChange {
    NavigationStackAction action;
    RouteRef route;  // push/pop/remove: the route below the affected one; replace: the replaced route
};

// Mirrors the navigator's stack and publishes every change, after the notification that caused it.
class NavigationHistoryObserver : public QObject {
    Q_OBJECT
public:
    static NavigationHistoryObserver& instance();

    void didPush(const RouteRef& route, const RouteRef& previous);
    void didPop(const RouteRef& route, const RouteRef& previous);
    void didRemove(const RouteRef& route, const RouteRef& previous);
    void didReplace(const RouteRef& newRoute, const RouteRef& oldRoute);

    QList<RouteRef> history() const { return m_history; }
    RouteRef top() const { return m_history.isEmpty() ? RouteRef{} : m_history.last(); }

    void reset();

Q_SIGNALS:
    // The history change stream; delivered from the event loop, in order.
    void historyChanged(const HistoryChange& change);

private:
    void publish(HistoryChange change);

    // The routes open now, bottom first; a route that went is forgotten (the program runs all day).
    QList<RouteRef> m_history;
};
