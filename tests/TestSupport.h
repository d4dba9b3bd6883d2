#pragma once

#include "core/base/NavigationHistoryObserver.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/base/RouteHistoryObserver.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(PlattixPlugin)

#define PLATTIX_TEST_MAIN(TestClass)                           \
    int main(int argc, char** argv) {                          \
        GuardedApplication app(argc, argv);                    \
        GuardedApplication::setApplicationName("PlattixTest"); \
        TestClass test;                                        \
        return QTest::qExec(&test, argc, argv);                \
    }

namespace testing {

// Where tests leave files worth looking at (screenshots).
inline QString outputDir(const QString& sub) {
    QString base = qEnvironmentVariable("PLATTIX_TEST_SCREENSHOTS");
    if (base.isEmpty()) {
        base = qEnvironmentVariable("PLATTIX_TEST_OUTPUT", QDir::tempPath() + "/plattix-test-output");
    }
    const QString dir = base + "/" + sub;
    QDir().mkpath(dir);
    return dir;
}

inline QString saveScreenshot(QQuickWindow* window, const QString& name) {
    const QString path = outputDir("screenshots") + "/" + name + ".png";
    window->grabWindow().save(path);
    return path;
}

inline QQuickItem* findItem(QObject* root, const QString& objectName) {
    auto* item = qobject_cast<QQuickItem*>(root);
    if (item && item->objectName() == objectName && item->isVisible()) {
        return item;
    }
    // Items through the visual tree; other objects (which may hold items) through their children. An
    // item is visited once: reaching it both ways would make the walk grow with the depth.
    if (item) {
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findItem(child, objectName)) {
                return found;
            }
        }
    }
    for (QObject* child : root->children()) {
        if (qobject_cast<QQuickItem*>(child)) {
            continue;
        }
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

// A visible item showing exactly this text.
inline QQuickItem* findText(QQuickItem* root, const QString& text) {
    if (root->isVisible() && root->property("text").toString() == text) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findText(child, text)) {
            return found;
        }
    }
    return nullptr;
}

inline void tap(QQuickWindow* window, QQuickItem* item) {
    // Positioners lay their children out at the next polish: a grab runs it, so the tap lands where
    // the item is shown.
    window->grabWindow();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

inline QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A clean navigator, history and registry for the next case.
inline void resetShell() {
    Navigator::instance().reset();
    NavigationHistoryObserver::instance().reset();
    RouteHistoryObserver::reset();
    QCoreApplication::processEvents();
}

}  // namespace testing
