#pragma once

namespace soak {

// What the day holds, and what the run does with its findings.
struct Options {
    int sales = 2000;
    int tables = 300;
    int refunds = 200;
    bool check = false;
    bool keep = false;
};

}  // namespace soak
