/*
 * Filters the application's events and turns them into two things: a theme refresh when the
 * system's look changes, and paused or resumed when the windows leave sight or return. Visibility
 * events all lead to review(), which looks at the windows afresh instead of relying on the event;
 * didChangeAppLifecycleState() then drops repeats and passes on real changes. The filter is
 * installed in the constructor, so the application object must exist before the first instance()
 * call.
 */
#include "AppLifeCycleDelegate.h"

#include "core/support/Log.h"
#include "res/Themes.h"

#include <QApplicationStateChangeEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

AppLifeCycleDelegate& AppLifeCycleDelegate::instance() {
    // Never deleted, so its destruction cannot clash with that of the application or of other
    // statics at exit.
    static AppLifeCycleDelegate* delegate = new AppLifeCycleDelegate();
    return *delegate;
}

AppLifeCycleDelegate::AppLifeCycleDelegate() {
    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_appState = app->applicationState();
    }
    Themes::instance().refresh();
}

bool AppLifeCycleDelegate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ApplicationPaletteChange:
        case QEvent::ThemeChange:
            // A filter on the application sees the events of other objects too; without this check
            // one switch could refresh once per receiver.
            if (watched == QCoreApplication::instance()) {
                didChangePlatformBrightness();
            }
            break;
        case QEvent::ApplicationStateChange:
            if (watched == QCoreApplication::instance()) {
                m_appState = static_cast<QApplicationStateChangeEvent*>(event)->applicationState();
                review();
            }
            break;
        case QEvent::Show:
            // A window gets a Show each time it reappears; the unique connection keeps review()
            // from being attached twice.
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                // A minimise sets the state at once; its event may come later, or not at all.
                connect(window, &QWindow::visibilityChanged, this, &AppLifeCycleDelegate::review,
                        Qt::UniqueConnection);
                review();
            }
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            if (watched->isWindowType()) {
                review();
            }
            break;
        default:
            break;
    }
    // The base returns false, so the events still reach their receivers.
    return QObject::eventFilter(watched, event);
}

void AppLifeCycleDelegate::didChangePlatformBrightness() {
    Themes::instance().refresh();
}

bool AppLifeCycleDelegate::inSight() const {
    if (m_appState == Qt::ApplicationHidden || m_appState == Qt::ApplicationSuspended) {
        return false;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const QWindow::Visibility visibility = window->visibility();
        // Popups, tool tips and other window types do not count, so one left open cannot hold off
        // a pause.
        if ((window->type() == Qt::Window || window->type() == Qt::Dialog) && visibility != QWindow::Hidden &&
            visibility != QWindow::Minimized) {
            return true;
        }
    }
    return false;
}

void AppLifeCycleDelegate::review() {
    const bool shown = inSight();
    // At start nothing is shown and nothing is reported. The first window sets m_seen, but its
    // resumed equals the initial state and is dropped; hiding it then gives paused, showing it
    // again resumed.
    m_seen = m_seen || shown;
    if (m_seen) {
        didChangeAppLifecycleState(shown ? AppLifecycleState::resumed : AppLifecycleState::paused);
    }
}

void AppLifeCycleDelegate::didChangeAppLifecycleState(AppLifecycleState state) {
    if ((state != AppLifecycleState::paused && state != AppLifecycleState::resumed) || state == m_state) {
        return;
    }
    // Stored before it is passed on, so a nested call with the same state is dropped.
    m_state = state;
    Log::d(state == AppLifecycleState::paused ? QStringLiteral("程序离开视线：paused")
                                              : QStringLiteral("程序回到视线：resumed"));
    RouteHistoryObserver::didChangeAppLifecycleState(state);
}
