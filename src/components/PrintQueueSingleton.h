#pragma once

#include "utils/PrintQueue.h"

#include <QtQml/qqml.h>
#include <QJSEngine>

// The day's print jobs for the views: the queue page lists them, the print-template page previews the
// newest ticket.
struct PrintQueueSingleton {
    Q_GADGET
    QML_FOREIGN(PrintQueue)
    QML_SINGLETON
    QML_NAMED_ELEMENT(PrintQueue)

public:
    static PrintQueue* create(QQmlEngine*, QJSEngine*) {
        PrintQueue* queue = &PrintQueue::instance();
        QJSEngine::setObjectOwnership(queue, QJSEngine::CppOwnership);
        return queue;
    }
};
