#pragma once

#include <QtGlobal>

#include <exception>

// A keychain operation the store refused, with the store's status. The statuses keep the values the
// keychain's callers know: 0 success, -25300 item not found, -25308 interaction not allowed.
class KeychainError : public std::exception
{
public:
    explicit KeychainError(qint32 status) : status(status) {}

    static constexpr qint32 success = 0;
    static constexpr qint32 itemNotFound = -25300;
    static constexpr qint32 interactionNotAllowed = -25308;
    static constexpr qint32 duplicateItem = -25299;
    static constexpr qint32 notAvailable = -25291;     // no keychain service on this machine
    static constexpr qint32 authFailed = -25293;       // the store refused access
    static constexpr qint32 userCanceled = -128;
    static constexpr qint32 otherError = -25320;       // anything else the store reported

    qint32 status;
    const char *what() const noexcept override { return "keychain error"; }
};
