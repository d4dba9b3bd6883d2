#pragma once

#include <QObject>

// One login at one store. What belongs to it listens here and takes the values a fresh start has when
// it ends, so a reset is never a list someone has to keep up to date by hand.
class Session : public QObject {
    Q_OBJECT
public:
    enum class End { logout, expired, newLogin, modeChange };
    Q_ENUM(End)

    static Session& instance();
    // Changes at every end: an answer asked for under an older number belongs to nobody now.
    quint64 generation() const { return m_generation; }
    bool current(quint64 generation) const { return generation == m_generation; }
    void end(End why);

Q_SIGNALS:
    // First: work in flight stops (payments, polling, loads); what must outlive the login is set aside.
    void ending(Session::End why);
    // Then: every state returns to its fresh values.
    void ended(Session::End why);

private:
    quint64 m_generation = 0;
    bool m_ending = false;
};
