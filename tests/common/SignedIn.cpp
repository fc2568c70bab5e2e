/*
 * Signs in step by step: the session must settle as signed out before the user signs in, then its
 * library must load. Any failed step or ten-second timeout leaves ready() false.
 */
#include "common/SignedIn.h"

#include <QTest>

SignedIn::SignedIn(const QStringList &linked, const QString &displayName)
{
    if (!world.standin.isRunning())
        return;
    user = world.standin.createUser(linked, displayName);
    session = std::make_unique<Session>();
    session->start();
    if (!QTest::qWaitFor([this] { return session->state() == Session::State::signedOut; }, 10000))
        return;
    if (!world.signIn(user))
        return;
    m_ready = QTest::qWaitFor([this] {
        return session->state() == Session::State::signedIn && session->libraryLoaded();
    }, 10000);
}
