#pragma once

#include "common/AccountFixture.h"

#include "account/Session.h"

#include <memory>

// A stand-in, a hosted client over it and a session signed in as a fresh user with its library
// loaded, as the app has them once the window shows the session's content.
class SignedIn
{
public:
    explicit SignedIn(const QStringList &linked = {}, const QString &displayName = {});

    // False when the stand-in did not start or the session never became signed in.
    bool ready() const { return m_ready; }

    AccountFixture world;
    StandinUser user;
    std::unique_ptr<Session> session;

private:
    bool m_ready = false;
};
