#pragma once

#include "http/Connectivity.h"

#include <QtQml/qqml.h>
#include <QJSEngine>

// Whether the service can be reached, for the app bar's offline mark.
struct ConnectivitySingleton {
    Q_GADGET
    QML_FOREIGN(Connectivity)
    QML_SINGLETON
    QML_NAMED_ELEMENT(Connectivity)

public:
    static Connectivity* create(QQmlEngine*, QJSEngine*) {
        Connectivity* connectivity = &Connectivity::instance();
        QJSEngine::setObjectOwnership(connectivity, QJSEngine::CppOwnership);
        return connectivity;
    }
};
