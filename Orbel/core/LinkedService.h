/*
 * Holds a linked service as a plain value whose equality covers the sync state too, so a new sync
 * time or error makes it unequal.
 */
#pragma once

#include "core/MusicProvider.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One streaming service linked to the signed-in user.
struct LinkedService
{
    MusicProvider provider = MusicProvider::spotify;
    std::optional<QString> displayName;
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QString> syncError;

    friend bool operator==(const LinkedService &, const LinkedService &) = default;
};

size_t qHash(const LinkedService &service, size_t seed = 0) noexcept;
