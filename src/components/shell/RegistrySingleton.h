#pragma once

#include "core/base/Registry.h"

#include <QtQml/qqml.h>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

#include <utility>

// The registry's instance of a type, owned by C++ whatever QML does with it. A view created while the
// registry is empty (a run being torn down) gets null and a QML error, not an exception through QML.
template <class T>
T* registered() {
    T* object = Registry::instance().find<T>();
    if (object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
    return object;
}

// Declares, next to a class, its QML singleton under the class's own name: the registry's instance,
// so the views see the very object the logic works on. (Qt 6.4 needs the foreign wrapper for types
// created outside QML.)
#define PLATTIX_QML_SINGLETON(T)                                              \
    struct T##Singleton {                                                     \
        Q_GADGET                                                              \
        QML_FOREIGN(T)                                                        \
        QML_SINGLETON                                                         \
        QML_NAMED_ELEMENT(T)                                                  \
                                                                              \
    public:                                                                   \
        static T* create(QQmlEngine*, QJSEngine*) { return registered<T>(); } \
    }

// Calls changed whenever the registry's instance of T is another one than before (it came, went or was
// replaced), for as long as link lives.
template <class T, class Changed>
void followRegistered(QObject* link, Changed changed) {
    QObject::connect(
        &Registry::instance().notifier(), &RegistryNotifier::changed, link,
        [seen = QPointer<T>(Registry::instance().find<T>()), changed = std::move(changed)]() mutable {
            T* now = Registry::instance().find<T>();
            if (now != seen.data()) {
                seen = now;
                changed();
            }
        });
}

// Declares Link, a QML singleton whose controller is the registry's instance of T while there is one:
// for page controllers that the registry holds only while their page is open, where a singleton of T
// itself would keep the first instance. The views read Link.controller with T's type known.
#define PLATTIX_QML_LINK(Link, T)                                              \
    class Link : public QObject {                                              \
        Q_OBJECT                                                               \
        QML_ELEMENT                                                            \
        QML_SINGLETON                                                          \
        Q_PROPERTY(T* controller READ controller NOTIFY controllerChanged)     \
                                                                               \
    public:                                                                    \
        explicit Link(QObject* parent = nullptr) : QObject(parent) {           \
            followRegistered<T>(this, [this] { Q_EMIT controllerChanged(); }); \
        }                                                                      \
        T* controller() const { return registered<T>(); }                      \
                                                                               \
    Q_SIGNALS:                                                                 \
        void controllerChanged();                                              \
    }
