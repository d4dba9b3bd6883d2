#include "Prompts.h"

#include "core/support/Log.h"

namespace {

// Nothing to draw with: the question goes to the log, and no dialog is open (id 0).
class NoPrompts final : public Prompts {
public:
    int confirm(const QString& title, const QString& message, const QStringList&,
                std::function<void(int)>) override {
        Log::d(QStringLiteral("no dialog shown: ") + title + QStringLiteral(" / ") + message);
        return 0;
    }
    int notice(const QString& title, const QString& message, const QString&) override {
        Log::d(QStringLiteral("no notice shown: ") + title + QStringLiteral(" / ") + message);
        return 0;
    }
};

Prompts* installed = nullptr;

}  // namespace

Prompts& Prompts::instance() {
    static NoPrompts none;
    return installed ? *installed : none;
}

void Prompts::install(Prompts* prompts) {
    installed = prompts;
}
