#pragma once

#include <QCoroTask>

class QQmlApplicationEngine;
class QQuickWindow;

// The application object: from the registered services to the welcome route in a prepared window.
class App {
public:
    // appEnv, the global services, the application itself, then the welcome route once the keyring
    // has answered or the store stopped waiting for it.
    static QCoro::Task<void> initApp(QQmlApplicationEngine& engine);
    // The themes, the locale, the routes and the window.
    static void runApp(QQmlApplicationEngine& engine);
    static QQuickWindow* window(QQmlApplicationEngine& engine);
};
