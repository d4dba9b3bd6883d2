#pragma once

#include "flows/Prompts.h"

// The flows' dialogs, drawn as the kit's dialog.
class BrnPrompts final : public Prompts {
public:
    int confirm(const QString& title, const QString& message, const QStringList& actions,
                std::function<void(int index)> onAction) override;
    int notice(const QString& title, const QString& message, const QString& button) override;
};
