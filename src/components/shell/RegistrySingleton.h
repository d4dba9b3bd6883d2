#pragma once

#include "core/base/Registry.h"

#include <QJSEngine>
#include <QQmlEngine>

// Hands the registry's instance to QML as the type's singleton.
#define PLATTIX_REGISTRY_SINGLETON(Type)                                \
public:                                                                 \
    static Type* create(QQmlEngine*, QJSEngine*) {                      \
        Type* object = &Registry::instance().get<Type>();               \
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership); \
        return object;                                                  \
    }                                                                   \
                                                                        \
private:
