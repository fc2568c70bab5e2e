#pragma once

#include "common/Standin.h"

#include "core/HostedClient.h"

#include <qcoro/qcorotask.h>

// Hands a stand-in user's tokens to the current hosted client, as the device sign-in does, and
// waits for it; false when the client refused them.
inline bool signInHostedClient(const StandinUser &user)
{
    auto signIn = [](StandinUser user) -> QCoro::Task<bool> {
        try {
            co_await hostedClient().setSession(user.accessToken, user.refreshToken);
            co_return true;
        } catch (...) {
            co_return false;
        }
    };
    return QCoro::waitFor(signIn(user));
}
