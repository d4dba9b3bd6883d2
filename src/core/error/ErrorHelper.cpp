/*
 * Brings Qt messages and uncaught exceptions together in Log::d. Messages arrive through the
 * handler that init() installs, while exceptions reach report() from catch blocks such as those in
 * guarded() and GuardedApplication::notify(). Both paths meet in _logError(), which frames the
 * text; Qt messages below warning level skip the frame.
 */
#include "ErrorHelper.h"

#include "core/support/Log.h"

#include <QCoroTask>
#include <QtGlobal>

#include <atomic>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define PLATTIX_HAS_BACKTRACE 1
#endif

namespace {

QtMessageHandler previousHandler = nullptr;
thread_local bool inHandler = false;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler && type == QtDebugMsg) {
        previousHandler(type, context, message);
        return;
    }
    // A Qt message raised on this thread while another is being logged is dropped; handling it
    // would re-enter the logger and could recurse without end. Other threads have their own flag.
    if (inHandler) {
        return;
    }
    inHandler = true;
    const char* level = "debug";
    switch (type) {
        case QtDebugMsg:
            level = "debug";
            break;
        case QtInfoMsg:
            level = "info";
            break;
        case QtWarningMsg:
            level = "warning";
            break;
        case QtCriticalMsg:
            level = "critical";
            break;
        case QtFatalMsg:
            level = "fatal";
            break;
    }
    QString where;
    if (context.file) {
        where = QStringLiteral(" (%1:%2)").arg(QString::fromUtf8(context.file)).arg(context.line);
    }
    const QString text = QStringLiteral("Qt %1%2: %3").arg(QString::fromLatin1(level), where, message);
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        // Framework warnings and errors (QML's among them) are framed like the program's own errors, so
        // one search of the log finds both.
        ErrorHelper::_logError(text, QString());
    } else {
        Log::d(text);
    }
    inHandler = false;
}

// Rethrows the exception to recover its type. The pointer must not be null, which holds for
// std::current_exception() inside a catch block.
QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (const char* text) {
        return QString::fromUtf8(text);
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

// The task is taken by value so that this coroutine's frame owns it until it ends. Only the
// pointer in where is kept, so its text must outlive the task, as a string literal does.
QCoro::Task<void> guarded(QCoro::Task<void> task, const char* where) {
    try {
        co_await std::move(task);
    } catch (...) {
        ErrorHelper::report(where, std::current_exception());
    }
}

}  // namespace

void ErrorHelper::init() {
    static std::atomic_bool installed{false};
    // A second installation would return messageHandler itself as the previous handler, and a
    // debug message would then call itself forever.
    if (installed.exchange(true)) {
        return;
    }
    previousHandler = qInstallMessageHandler(messageHandler);
}

void ErrorHelper::_logError(const QString& error, const QString& stack) {
    const QString frame = QStringLiteral("\n    ---------------- APP Exception ----------------\n    ");
    // mid(1) drops the first line break, so the record opens with the frame line. The stack brings
    // its own leading break.
    Log::d(frame.mid(1) + error + stack + frame);
}

QString ErrorHelper::currentStack() {
#ifdef PLATTIX_HAS_BACKTRACE
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    QString text;
    if (symbols) {
        // Frame 0 is this function.
        for (int i = 1; i < count; ++i) {
            text += QStringLiteral("\n#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
        }
        // backtrace_symbols allocates one block for the array and its strings, so a single free
        // releases both.
        free(symbols);
    }
    return text;
#else
    return QString();
#endif
}

void ErrorHelper::report(const char* where, std::exception_ptr error) {
    Log::d(QStringLiteral("ErrorHelper caught an error in %1").arg(QString::fromUtf8(where)));
    // The stack is taken here, after unwinding, so it shows where the error was caught and not
    // where it was thrown.
    _logError(describe(error), currentStack());
}

void ErrorHelper::spawn(QCoro::Task<void>&& task, const char* where) {
    // The wrapper runs to its end on its own; dropping its handle does not stop it.
    guarded(std::move(task), where);
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        ErrorHelper::report("event handler", std::current_exception());
        return false;
    }
}
