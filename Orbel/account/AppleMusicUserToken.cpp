/*
 * Keeps the token as UTF-8 bytes in one keychain item, and bundles the read, write and erase
 * functions so that another layer can use them without knowing about the keychain.
 */
#include "account/AppleMusicUserToken.h"

#include "core/KeychainStorage.h"

namespace {
QString account()
{
    return QString::fromLatin1(appleMusicUserTokenAccount);
}
} // namespace

QCoro::Task<std::optional<QString>> readAppleMusicUserToken()
{
    const std::optional<QByteArray> kept = co_await KeychainStorage().retrieve(account());
    // A missing item and an empty one both read as no token.
    if (!kept || kept->isEmpty())
        co_return std::nullopt;
    co_return QString::fromUtf8(*kept);
}

QCoro::Task<> writeAppleMusicUserToken(QString token)
{
    co_await KeychainStorage().store(account(), token.toUtf8());
}

QCoro::Task<> eraseAppleMusicUserToken()
{
    co_await KeychainStorage().remove(account());
}

MusicUserTokenStore appleMusicUserTokenStore()
{
    return {&readAppleMusicUserToken, &writeAppleMusicUserToken, &eraseAppleMusicUserToken};
}
