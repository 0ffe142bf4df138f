// The social platform SDK: only initialised, with no callbacks; it reads its own settings.
//
// Traced as {"ev":"call","svc":"social","fn":"Init","args":[]}.
#pragma once

namespace engine::services::social {

void Init();
// How often Init has been called in this process (tests, diagnostics).
int initCount();

}  // namespace engine::services::social
