#pragma once

#include <QGuiApplication>
#include <QString>

#include <exception>
#include <utility>

namespace QCoro {
template <typename T>
class Task;
}

// Routes every uncaught error into the log; the program goes on.
class ErrorHelper {
public:
    // Installs the hooks: Qt and QML messages to the log.
    static void init();

    // Writes one error with its stack between the two frame lines.
    static void _logError(const QString& error, const QString& stack);

    // The stack of the calling thread, one frame a line.
    static QString currentStack();

    // Logs a caught exception under a marker that names where it was caught.
    static void report(const char* where, std::exception_ptr error);

    // Runs fn; an exception it throws is logged and swallowed.
    template <class Fn>
    static void guard(const char* where, Fn&& fn) {
        try {
            std::forward<Fn>(fn)();
        } catch (...) {
            report(where, std::current_exception());
        }
    }

    // Starts a coroutine nobody awaits; what it throws is logged instead of lost.
    static void spawn(QCoro::Task<void>&& task, const char* where = "coroutine");
};

// The application object: an exception escaping an event handler, a timer or a slot is logged here.
class GuardedApplication : public QGuiApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
