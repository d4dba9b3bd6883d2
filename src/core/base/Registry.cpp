#include "Registry.h"

#include "core/error/ErrorHelper.h"

#include <QPointer>
#include <QTimer>

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

QObject* Registry::lookup(std::type_index type) const {
    for (const auto& entry : m_entries) {
        // The match is exact: an object registered as a derived type is not found under its base
        // type.
        if (entry.type == type) {
            return entry.object.get();
        }
    }
    return nullptr;
}

QObject* Registry::findByClassName(const QByteArray& className) const {
    for (const auto& entry : m_entries) {
        if (className == entry.object->metaObject()->className()) {
            return entry.object.get();
        }
    }
    return nullptr;
}

void Registry::drop(std::type_index type) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->type == type) {
            // Deleting later: the object may be the one whose callback led here.
            it->object.release()->deleteLater();
            m_entries.erase(it);
            Q_EMIT m_notifier.changed();
            return;
        }
    }
}

void Registry::started(Controller* controller) {
    controller->onInit();
    // The controller may be gone before the frame comes. QPointer turns null when its object is
    // deleted, and the task then does nothing.
    QPointer<Controller> guard(controller);
    afterNextFrame([guard] {
        if (guard) {
            ErrorHelper::guard("onReady", [&] { guard->onReady(); });
        }
    });
}

void Registry::setAfterNextFrame(std::function<void(std::function<void()>)> scheduler) {
    m_afterNextFrame = std::move(scheduler);
}

void Registry::afterNextFrame(std::function<void()> task) {
    if (m_afterNextFrame) {
        m_afterNextFrame(std::move(task));
    } else {
        // Until a scheduler is set, the next turn of the event loop stands in for the next frame.
        QTimer::singleShot(0, std::move(task));
    }
}

void Registry::clear() {
    // Newest first, so that later objects may still reach earlier ones while they go.
    const bool had = !m_entries.empty();
    while (!m_entries.empty()) {
        m_entries.pop_back();
    }
    if (had) {
        Q_EMIT m_notifier.changed();
    }
}
