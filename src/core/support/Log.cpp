#include "Log.h"

#include "ConsoleOutput.h"
#include "core/base/AppEnv.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex outputGuard;
std::shared_ptr<ConsoleOutput> output;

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
        for (qsizetype at = 0; at < block.size(); at += 1000) {
            const QByteArray piece = block.mid(at, 1000).toUtf8();
            std::fwrite(piece.constData(), 1, size_t(piece.size()), stdout);
            std::fputc('\n', stdout);
        }
        std::fflush(stdout);
    }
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
