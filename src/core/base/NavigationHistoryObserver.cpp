/*
 * Each stack change edits the list of open routes at once, but its announcement waits in a
 * zero-delay timer, so listeners run from the event loop and may find the history already ahead of
 * the change they are told about.
 */
#include "NavigationHistoryObserver.h"

#include <QTimer>

NavigationHistoryObserver& NavigationHistoryObserver::instance() {
    static NavigationHistoryObserver observer;
    return observer;
}

void NavigationHistoryObserver::publish(HistoryChange change) {
    QTimer::singleShot(0, this, [this, change] { Q_EMIT historyChanged(change); });
}

void NavigationHistoryObserver::didPush(const RouteRef& route, const RouteRef& previous) {
    m_history.append(route);
    publish({NavigationStackAction::push, previous});
}

void NavigationHistoryObserver::didPop(const RouteRef&, const RouteRef& previous) {
    if (!m_history.isEmpty()) {
        m_history.removeLast();
    }
    publish({NavigationStackAction::pop, previous});
}

void NavigationHistoryObserver::didRemove(const RouteRef& route, const RouteRef& previous) {
    m_history.removeAll(route);
    publish({NavigationStackAction::remove, previous});
}

void NavigationHistoryObserver::didReplace(const RouteRef& newRoute, const RouteRef& oldRoute) {
    // An old route that is not in the history leaves the list as it is, yet the replacement is
    // still published.
    const qsizetype index = m_history.indexOf(oldRoute);
    if (index >= 0) {
        m_history[index] = newRoute;
    }
    publish({NavigationStackAction::replace, oldRoute});
}

void NavigationHistoryObserver::reset() {
    m_history.clear();
}
