#pragma once

#include <QCoroTask>

// Registers the global services, in this order: the preference store (its secrets still being read),
// the wait for the keyring at quit, error capture, the route history observer, the orientation, the
// lifecycle delegate and the log clean-up.
class Injection {
public:
    static QCoro::Task<void> init();
};
