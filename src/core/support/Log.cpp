/*
 * Frames each message, echoes it to stdout in the qa and beta environments and appends it to the
 * log file in every environment. The file output is created on first use and can be replaced at
 * run time, so access to the shared pointer goes through outputGuard.
 */
#include "Log.h"

#include "ConsoleOutput.h"
#include "core/base/AppEnv.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

constexpr qsizetype kEchoLine = 1000;

std::mutex outputGuard;
std::shared_ptr<ConsoleOutput> output;

// Call with outputGuard held, since it may create the shared output.
std::shared_ptr<ConsoleOutput> logOutput() {
    if (!output) {
        output = std::make_shared<ConsoleOutput>(ConsoleOutput::defaultFilePath());
    }
    return output;
}

}  // namespace

void Log::d(const QString& message) {
    if (message.isNull()) {
        return;
    }
    const QString block =
        QStringLiteral("======================\n\n") + message + QStringLiteral("\n======================\n");
    const Env env = appEnv();
    if (env == Env::qa || env == Env::beta) {
        // Long records are echoed in lines of at most kEchoLine units; a surrogate pair (a four-byte UTF-8
        // character) is never cut in two.
        for (qsizetype at = 0; at < block.size();) {
            qsizetype length = std::min(kEchoLine, block.size() - at);
            // If unit 1000 is the first half of a pair, this piece takes 999 units and the next
            // one starts with the whole pair.
            if (at + length < block.size() && block[at + length - 1].isHighSurrogate()) {
                --length;
            }
            const QByteArray piece = QStringView(block).sliced(at, length).toUtf8();
            std::fwrite(piece.constData(), 1, size_t(piece.size()), stdout);
            std::fputc('\n', stdout);
            at += length;
        }
        std::fflush(stdout);
    }
    // The copied pointer keeps this output alive if setFilePath() replaces it meanwhile, and the
    // file is written without holding outputGuard.
    std::shared_ptr<ConsoleOutput> out;
    {
        std::lock_guard lock(outputGuard);
        out = logOutput();
    }
    out->output(block.split(QLatin1Char('\n')));
}

QString Log::filePath() {
    std::lock_guard lock(outputGuard);
    return logOutput()->filePath();
}

void Log::setFilePath(const QString& path) {
    std::lock_guard lock(outputGuard);
    output = std::make_shared<ConsoleOutput>(path);
}
