#pragma once

#include <QObject>

// Re-themes the whole program at once when the system switches between light and dark.
class AppLifeCycleDelegate : public QObject {
    Q_OBJECT
public:
    static AppLifeCycleDelegate& instance();
    void didChangePlatformBrightness();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppLifeCycleDelegate();
};
