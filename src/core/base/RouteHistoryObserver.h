#pragma once

#include "NavigationHistoryObserver.h"

#include <QHash>
#include <QList>

#include <functional>

enum class AppLifecycleState { resumed, inactive, paused, detached };

// A parameterless callback with an identity: the same key counts as the same callback.
struct LifecycleCallback {
    const void* key;
    std::function<void()> call;
};

// Turns history changes and foreground/background changes into resume and pause calls.
class RouteHistoryObserver {
public:
    static void init();
    static void addResumeCallback(const RouteRef& route, LifecycleCallback callback);
    static void addPauseCallback(const RouteRef& route, LifecycleCallback callback);
    static void removeResumeCallback(const RouteRef& route, const void* key);
    static void removePauseCallback(const RouteRef& route, const void* key);
    static void didChangeAppLifecycleState(AppLifecycleState state);

    static RouteRef currentTopRoute();
    static void reset();

private:
    static void _appRouteHistoryChange(const HistoryChange& change);
    static void call(const QHash<int, QList<LifecycleCallback>>& callbacks, const RouteRef& route);
};
