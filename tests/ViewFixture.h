#pragma once

#include "TestSupport.h"
#include "components/shell/Shell.h"
#include "flows/StartOfDayLoad.h"
#include "startup/App.h"

#include <QAccessible>
#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace testing {

// The real program's window, offscreen: the start-up, the views and what a view test does with them.
class ViewFixture {
public:
    // Log, settings and keyring entries of this test only; the shipped fonts.
    static void prepare(const QTemporaryDir& dir, const QString& name) {
        qputenv("PLATTIX_LOG_DIR", dir.path().toUtf8());
        qputenv("PLATTIX_SETTINGS_FILE", dir.filePath("settings.ini").toUtf8());
        qputenv("PLATTIX_SECRET_SERVICE",
                QString("%1-%2").arg(name).arg(QCoreApplication::applicationPid()).toUtf8());
        Shell::loadFonts();
    }

    QQuickWindow* start() {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        QCoro::waitFor(App::initApp(*m_engine));
        m_window = App::window(*m_engine);
        return m_window;
    }
    // No start-of-day load is under way.
    static bool loadsSettled() {
        const StartOfDayLoad* load = Registry::instance().find<StartOfDayLoad>();
        return load && load->loadsRunning() == 0;
    }

    void stop() {
        m_engine.reset();
        m_window = nullptr;
        resetShell();
        Registry::instance().clear();
    }

    QQuickWindow* window() const { return m_window; }
    QQmlApplicationEngine* engine() const { return m_engine.get(); }
    QQuickItem* item(const QString& name) const { return findItem(m_window->contentItem(), name); }
    bool showing(const QString& name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    bool enabled(const QString& name) const {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    // Taps the named item; false when there is none.
    bool tap(const QString& name) const {
        QQuickItem* target = item(name);
        if (!target) {
            return false;
        }
        testing::tap(m_window, target);
        return true;
    }
    static QString toast() { return Navigator::instance().toast().value("text").toString(); }
    // The first of these items that is missing, has no size or lies outside the window; "" when none.
    QString outside(const QStringList& names) const {
        const QRectF window(0, 0, m_window->width(), m_window->height());
        for (const QString& name : names) {
            QQuickItem* control = item(name);
            const QRectF place =
                control ? control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))
                        : QRectF();
            if (!control || !window.contains(place) || place.width() <= 0 || place.height() <= 0) {
                return name;
            }
        }
        return QString();
    }
    // The same once the layout has had time to settle (layouts are polished a frame later).
    QString outsideWhenSettled(const QStringList& names) const {
        if (QTest::qWaitFor([&] { return outside(names).isEmpty(); }, 5000)) {
            return QString();
        }
        return outside(names);
    }
    // What assistive technology reads for the named item.
    QString accessibleName(const QString& name) const {
        QQuickItem* control = item(name);
        QAccessibleInterface* face = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        return face ? face->text(QAccessible::Name) : QString();
    }

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};

// What every view test does with the window, once: the test's own members follow it, so they are made
// after it and go before it.
class ViewTest : public QObject {
protected:
    ViewFixture m_view;
    QQuickWindow* m_window = nullptr;
    Navigator& nav = Navigator::instance();

    QQuickItem* item(const QString& name) const { return m_view.item(name); }
    bool showing(const QString& name) const { return m_view.showing(name); }
    bool enabled(const QString& name) const { return m_view.enabled(name); }
    // A missing item fails the case where it was tapped, with its name.
    void tap(const QString& name) const { QVERIFY2(m_view.tap(name), qPrintable(name)); }
    // Digits on the numeric password's keypad.
    void keys(const QString& digits) const {
        for (const QChar digit : digits) {
            tap("safeKey_" + QString(digit));
        }
    }
    static QString toast() { return ViewFixture::toast(); }
    void allInside(const QStringList& names) const { QCOMPARE(m_view.outside(names), QString()); }
    static bool x11() { return QGuiApplication::platformName() == "xcb"; }
    // Without the toast, which would hide what is shot; a real X window's pictures keep their own names.
    QString shot(const QString& name) const {
        nav.dismissToast(nav.toast().value("id").toInt());
        return saveScreenshot(m_window, x11() ? name + "-x11" : name);
    }
};

}  // namespace testing
