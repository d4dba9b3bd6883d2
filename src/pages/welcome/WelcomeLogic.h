#pragma once

#include "core/base/Registry.h"

// The welcome route's controller: decides the first real page once the welcome page has drawn.
class WelcomeLogic : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
    void onReady() override;
};

// "/login" without a stored token; "/loading" with one, and the data load starts.
void jumpHomePage();
