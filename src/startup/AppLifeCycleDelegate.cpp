#include "AppLifeCycleDelegate.h"

#include "res/Themes.h"

#include <QCoreApplication>
#include <QEvent>

AppLifeCycleDelegate& AppLifeCycleDelegate::instance() {
    static AppLifeCycleDelegate* delegate = new AppLifeCycleDelegate();
    return *delegate;
}

AppLifeCycleDelegate::AppLifeCycleDelegate() {
    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
    Themes::instance().refresh();
}

bool AppLifeCycleDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        didChangePlatformBrightness();
    }
    return QObject::eventFilter(watched, event);
}

void AppLifeCycleDelegate::didChangePlatformBrightness() {
    Themes::instance().refresh();
}
