/*
 * Gives the local time, or the fixed instant while one is set; one mutex guards both functions.
 */
#include "Clock.h"

#include <mutex>

namespace {
std::mutex guard;
std::optional<QDateTime> fixedNow;
}  // namespace

QDateTime Clock::now() {
    std::lock_guard lock(guard);
    return fixedNow ? *fixedNow : QDateTime::currentDateTime();
}

void Clock::setFixed(std::optional<QDateTime> fixed) {
    std::lock_guard lock(guard);
    fixedNow = std::move(fixed);
}
