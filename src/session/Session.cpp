#include "Session.h"

#include "core/support/Log.h"

#include <QMetaEnum>

Session& Session::instance() {
    static Session session;
    return session;
}

void Session::end(End why) {
    // A reset that closes a page may lead here again: one end is enough.
    if (m_ending) {
        return;
    }
    m_ending = true;
    ++m_generation;
    const char* name = QMetaEnum::fromType<End>().valueToKey(int(why));
    Log::d(QStringLiteral("session end: ") + QLatin1String(name));
    Q_EMIT ending(why);
    Q_EMIT ended(why);
    m_ending = false;
}
