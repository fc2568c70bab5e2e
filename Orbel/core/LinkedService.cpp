/*
 * Hashes a linked service over the same four fields its equality compares.
 */
#include "core/LinkedService.h"

#include "core/ValueHash.h"

size_t qHash(const LinkedService &service, size_t seed) noexcept
{
    return ValueHash::of(seed, service.provider, service.displayName, service.lastSyncedAt, service.syncError);
}
