#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// What linking Apple Music needs of the music catalogue layer: the user's permission and a music
// user token for the backend. The application hands Session the real layer; tests a fake.
class AppleMusicAccess
{
public:
    enum class Authorization { notDetermined, denied, restricted, authorized };

    virtual ~AppleMusicAccess() = default;
    // Asks the user for access when needed and gives the resulting status.
    virtual QCoro::Task<Authorization> requestAuthorization() = 0;
    // The music user token for this developer token; throws when none can be had.
    virtual QCoro::Task<QString> userToken(QString developerToken) = 0;
    // Forgets the music user token wherever it is kept (sign-out, unlink). Never throws.
    virtual QCoro::Task<> forget() { co_return; }
};
