#pragma once

// The start-up binding: creates and registers every long-lived state and controller.
class WelcomeBinding {
public:
    static void dependencies();
    // The request layer's events to the navigator and the toasts (once per process).
    static void connectRequests();
};
