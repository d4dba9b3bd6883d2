#pragma once

#include <QString>

#include <cstdio>

#include <unistd.h>

namespace soak {

// Where the soak's findings go (never a secret's value): its standard error, and the real one that the
// program's redirection left aside.
class Say {
public:
    explicit Say(int realStderr) : m_fd(realStderr) {}

    void operator()(const QString& line) const {
        const QByteArray text = line.toUtf8();
        std::fprintf(stderr, "%s", text.constData());
        std::fflush(stderr);
        if (m_fd >= 0) {
            dprintf(m_fd, "%s", text.constData());
        }
    }

private:
    int m_fd = -1;
};

}  // namespace soak
