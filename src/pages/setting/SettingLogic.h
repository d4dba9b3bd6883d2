#pragma once

#include "core/base/Registry.h"

// The settings page's operations.
class SettingLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
};
