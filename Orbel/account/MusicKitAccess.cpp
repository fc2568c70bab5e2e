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
    MusicKit *kit = m_kit();
    if (!kit)
        co_return Authorization::notDetermined;
    switch (co_await kit->requestAuthorization()) {
    case MusicAuthorizationStatus::authorized:
        co_return Authorization::authorized;
    case MusicAuthorizationStatus::denied:
        co_return Authorization::denied;
    case MusicAuthorizationStatus::restricted:
        co_return Authorization::restricted;
    case MusicAuthorizationStatus::notDetermined:
        break;
    }
    co_return Authorization::notDetermined;
}

QCoro::Task<QString> MusicKitAccess::userToken(QString developerToken)
{
    MusicKit *kit = m_kit();
    if (!kit)
        throw std::runtime_error("no music catalogue layer");
    co_return co_await kit->userToken(developerToken);
}
