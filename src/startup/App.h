#pragma once

#include <QCoroTask>

class QQmlApplicationEngine;
class QQuickWindow;

// The application object: from the registered services to the welcome route in a prepared window.
class App {
public:
    // appEnv, the global services, then the application itself.
    static QCoro::Task<void> initApp(QQmlApplicationEngine& engine);
    // The themes, the locale, the routes, the initial binding, the window and the welcome route.
    static void runApp(QQmlApplicationEngine& engine);
    static QQuickWindow* window(QQmlApplicationEngine& engine);
};
