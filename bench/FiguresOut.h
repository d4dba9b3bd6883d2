#pragma once

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// Benchmarks print only their figures on standard output; the program's log echo goes nowhere until
// show() hands standard output back.
class FiguresOut {
public:
    FiguresOut() {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        hide();
    }
    void show() {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
    }
    // After the figures: what the program still says on its way out goes nowhere again.
    void hide() {
        std::fflush(stdout);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }

private:
    int m_saved = -1;
};
