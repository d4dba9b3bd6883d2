#pragma once

// The start-up binding: creates and registers every long-lived state and controller.
class WelcomeBinding {
public:
    static void dependencies();
};
