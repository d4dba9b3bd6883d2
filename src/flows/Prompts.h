#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The dialogs flows ask through. Flows include no UI: the kit draws them (components/kit/BrnPrompts.h),
// installed by the start-up binding. Each call returns the dialog's entry id, which the navigator closes.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A titled message with buttons; onAction gets the index of the one pressed. It does not close itself;
    // tapping outside closes it.
    virtual int confirm(const QString& title, const QString& message, const QStringList& actions,
                        std::function<void(int index)> onAction) = 0;
    // A message with one button that closes it.
    virtual int notice(const QString& title, const QString& message, const QString& button) = 0;

    // What is installed; before that, a default that shows nothing (a flow built without the kit), logs
    // the question and returns 0.
    static Prompts& instance();
    // Not owned; nullptr goes back to the default.
    static void install(Prompts* prompts);
};
