/*
 * Turns stack changes into pause and resume calls for the pages concerned. After init, each
 * published change pauses the route that was covered or popped and resumes the new top, which is
 * kept in currentTop. Subscribers are stored by route id, and application lifecycle changes go to
 * the current top route alone.
 */
#include "RouteHistoryObserver.h"

#include "core/error/ErrorHelper.h"

#include <QGuiApplication>

namespace {

QHash<int, QList<LifecycleCallback>> resumeCallbacks;
QHash<int, QList<LifecycleCallback>> pauseCallbacks;
RouteRef currentTop;
bool initialised = false;

bool addTo(QHash<int, QList<LifecycleCallback>>& map, const RouteRef& route, LifecycleCallback callback) {
    auto& set = map[route.id];
    for (const auto& existing : set) {
        // The key stands for the subscriber: a second callback under the same key is refused and
        // the first one stays.
        if (existing.key == callback.key) {
            return false;
        }
    }
    set.append(std::move(callback));
    return true;
}

void removeFrom(QHash<int, QList<LifecycleCallback>>& map, const RouteRef& route, const void* key) {
    auto it = map.find(route.id);
    if (it == map.end()) {
        return;
    }
    it->removeIf([key](const LifecycleCallback& c) { return c.key == key; });
}

}  // namespace

void RouteHistoryObserver::init() {
    if (initialised) {
        return;
    }
    initialised = true;
    QObject::connect(&NavigationHistoryObserver::instance(), &NavigationHistoryObserver::historyChanged,
                     &NavigationHistoryObserver::instance(), &RouteHistoryObserver::_appRouteHistoryChange);
    // Pause and resume come from the start-up's lifecycle delegate, which follows what is in sight; the
    // application state alone follows the keyboard focus on a desktop.
}

void RouteHistoryObserver::call(const QHash<int, QList<LifecycleCallback>>& callbacks,
                                const RouteRef& route) {
    // A copy: a callback may subscribe or unsubscribe while we go through the set.
    const QList<LifecycleCallback> set = callbacks.value(route.id);
    for (const auto& callback : set) {
        ErrorHelper::guard("page lifecycle callback", callback.call);
    }
}

void RouteHistoryObserver::_appRouteHistoryChange(const HistoryChange& change) {
    const auto& observer = NavigationHistoryObserver::instance();
    if (observer.history().isEmpty()) {
        return;
    }
    const RouteRef newTop = observer.top();
    // For a push, change.route is the page that was covered. For a pop it is the page below, so
    // the one that left is taken from currentTop, which still holds the old top.
    if (change.action == NavigationStackAction::push) {
        call(pauseCallbacks, change.route);
    } else if (change.action == NavigationStackAction::pop) {
        call(pauseCallbacks, currentTop);
    }
    // Changes arrive late, so after two quick pushes the first one already resumes the second
    // page, and the second stops here instead of resuming it again.
    if (newTop == currentTop) {
        return;
    }
    currentTop = newTop;
    call(resumeCallbacks, newTop);
}

void RouteHistoryObserver::addResumeCallback(const RouteRef& route, LifecycleCallback callback) {
    auto call = callback.call;
    // A page may subscribe after its route became the top, so it is resumed at once, but only on
    // its first subscription.
    if (addTo(resumeCallbacks, route, std::move(callback)) && !currentTop.isNull() && route == currentTop) {
        ErrorHelper::guard("page lifecycle callback", call);
    }
}

void RouteHistoryObserver::addPauseCallback(const RouteRef& route, LifecycleCallback callback) {
    addTo(pauseCallbacks, route, std::move(callback));
}

void RouteHistoryObserver::removeResumeCallback(const RouteRef& route, const void* key) {
    removeFrom(resumeCallbacks, route, key);
}

void RouteHistoryObserver::removePauseCallback(const RouteRef& route, const void* key) {
    removeFrom(pauseCallbacks, route, key);
}

void RouteHistoryObserver::didChangeAppLifecycleState(AppLifecycleState state) {
    if (currentTop.isNull()) {
        return;
    }
    if (state == AppLifecycleState::resumed) {
        call(resumeCallbacks, currentTop);
    } else if (state == AppLifecycleState::paused) {
        call(pauseCallbacks, currentTop);
    }
}

RouteRef RouteHistoryObserver::currentTopRoute() {
    return currentTop;
}

// The connection made by init remains, so initialised keeps its value and a later init does not
// connect twice.
void RouteHistoryObserver::reset() {
    resumeCallbacks.clear();
    pauseCallbacks.clear();
    currentTop = {};
}
