#pragma once

#include "core/base/RouteHistoryObserver.h"

#include <QObject>

// Re-themes the whole program at once when the system switches between light and dark, and tells the
// top page when the program leaves sight and comes back: paused once every window is minimised or
// hidden (or the platform hides the program), resumed once one is shown again. They come in pairs: a
// resume only ever follows a pause.
class AppLifeCycleDelegate : public QObject {
    Q_OBJECT
public:
    static AppLifeCycleDelegate& instance();
    void didChangePlatformBrightness();
    // Passes paused or resumed on to the route history observer when it changes the state; the rest is
    // ignored.
    void didChangeAppLifecycleState(AppLifecycleState state);
    AppLifecycleState lifecycleState() const { return m_state; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppLifeCycleDelegate();
    void review();
    bool inSight() const;

    AppLifecycleState m_state = AppLifecycleState::resumed;
    Qt::ApplicationState m_appState = Qt::ApplicationActive;
    // Nothing pauses before a window was first in sight: a start is not a trip to the background.
    bool m_seen = false;
};
