#pragma once

#include "core/base/Registry.h"

#include <QtQml/qqml.h>
#include <QJSEngine>
#include <QQmlEngine>

// The registry's instance of a type, owned by C++ whatever QML does with it.
template <class T>
T* registered() {
    T* object = &Registry::instance().get<T>();
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
