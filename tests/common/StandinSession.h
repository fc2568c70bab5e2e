#pragma once

#include "common/Standin.h"

// Points the build configuration at `standin` and makes the process's hosted client (keychain in
// memory) hold a session of `user`, so that backend calls go out signed as that user. False when
// the stand-in refused the session.
bool signInToStandin(const Standin &standin, const StandinUser &user);
