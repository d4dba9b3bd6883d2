/*
 * Keeps the environment in one atomic, qa until set, for all threads.
 */
#include "AppEnv.h"

#include <atomic>

namespace {
std::atomic<Env> currentEnv{Env::qa};
}

Env appEnv() {
    return currentEnv.load();
}

void setAppEnv(Env env) {
    currentEnv.store(env);
}
