#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

// "打印队列": the day's print jobs, newest first; a failed or stuck one is sent again with one tap, and
// any one's receipt is shown on screen.
class PrintQueueLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;

    // To the first printer, or to the fallback.
    Q_INVOKABLE void sendAgain(int row, bool fallback);
    // The job's receipt as it would come out of the printer; returns the overlay's id.
    Q_INVOKABLE int preview(int row);
    Q_INVOKABLE void back();
};

PLATTIX_QML_SINGLETON(PrintQueueLogic);
