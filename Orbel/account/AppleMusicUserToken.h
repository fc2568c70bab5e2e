#pragma once

#include "musickit/CatalogMusicKit.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The Apple Music user token, kept between runs in the system keychain under an account of its
// own, beside this device's other secrets. Each operation throws KeychainError.
inline constexpr auto appleMusicUserTokenAccount = "appleMusicUserToken";

QCoro::Task<std::optional<QString>> readAppleMusicUserToken();
QCoro::Task<> writeAppleMusicUserToken(QString token);
// An item that is not there counts as erased.
QCoro::Task<> eraseAppleMusicUserToken();

// The three above, for the catalogue layer.
MusicUserTokenStore appleMusicUserTokenStore();
