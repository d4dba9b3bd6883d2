#pragma once

enum class Env { qa, beta };

// The process-wide build environment; start-up sets it to beta before anything else runs.
Env appEnv();
void setAppEnv(Env env);
