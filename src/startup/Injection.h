#pragma once

#include <QCoroTask>

// Registers the global services, in this order: the preference store, error capture, the route
// history observer, the orientation, the lifecycle delegate and the log clean-up.
class Injection {
public:
    static QCoro::Task<void> init();
};
