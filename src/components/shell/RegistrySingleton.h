#pragma once

#include "core/base/Registry.h"

#include <QtQml/qqml.h>
#include <QJSEngine>
#include <QQmlEngine>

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
