#pragma once

#include <QString>

// The application log: framed records echoed to the console and appended to the log file.
class Log {
public:
    // A null message is absent and writes nothing.
    static void d(const QString& message);

    // The log file in use; empty when no documents folder can be found.
    static QString filePath();
    // Points the log at another file (tests, or a folder chosen by the user).
    static void setFilePath(const QString& path);
};
