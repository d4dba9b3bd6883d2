#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

// What the benchmark process holds: its resident set, and what its heap has handed out (without what
// malloc keeps for reuse).
inline double rssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

inline double heapMb() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}
