/*
 * Folds the catalogue layer's permission and user authorisation into one call, which leaves the
 * token in m_token for userToken to hand out. requestAuthorization must therefore have obtained a
 * token before userToken is called, and a new request or forget clears it.
 */
#include "account/MusicKitAccess.h"

#include "musickit/MusicKit.h"

#include <stdexcept>

MusicKitAccess::MusicKitAccess()
    : MusicKitAccess(&MusicKit::shared)
{
}

MusicKitAccess::MusicKitAccess(KitSource kit)
    : m_kit(std::move(kit))
{
}

std::shared_ptr<AppleMusicAccess> MusicKitAccess::shared()
{
    if (!MusicKit::shared())
        return nullptr;
    return std::make_shared<MusicKitAccess>();
}

QCoro::Task<AppleMusicAccess::Authorization> MusicKitAccess::requestAuthorization()
{
    // Cleared before anything can fail, so a refusal does not leave an earlier token to be handed
    // out.
    m_token.reset();
    MusicKit *kit = m_kit();
    if (!kit)
        co_return Authorization::notDetermined;
    switch (co_await kit->requestAuthorization()) {
    case MusicAuthorizationStatus::authorized:
        // Only this status goes on to fetch the token; the others return at once.
        break;
    case MusicAuthorizationStatus::denied:
        co_return Authorization::denied;
    case MusicAuthorizationStatus::restricted:
        co_return Authorization::restricted;
    case MusicAuthorizationStatus::notDetermined:
        co_return Authorization::notDetermined;
    }
    try {
        const QString token = co_await kit->authorizeUser();
        m_token = token;
    } catch (const MusicKitError &error) {
        if (error.kind() == MusicKitError::denied)
            co_return Authorization::denied;
        // Not a refusal: the link goes on and fails for want of the token.
    }
    co_return Authorization::authorized;
}

QCoro::Task<> MusicKitAccess::forget()
{
    // The copy here goes even when there is no layer to tell.
    m_token.reset();
    if (MusicKit *kit = m_kit())
        co_await kit->forgetUser();
}

QCoro::Task<QString> MusicKitAccess::userToken(QString)
{
    if (!m_token)
        throw std::runtime_error("no music user token");
    co_return QString(*m_token);   // a copy: QCoro moves from an lvalue it is handed
}
