#pragma once

// The start-up binding: composes the run-long services, then has the route table make the pages that live
// for the whole run.
class WelcomeBinding {
public:
    static void dependencies();
    // The request layer's events to the navigator and the toasts (once per process).
    static void connectRequests();
};
