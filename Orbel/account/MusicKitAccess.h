#pragma once

#include "account/AppleMusicAccess.h"

#include <memory>

// Apple Music linking through the application's music catalogue layer.
class MusicKitAccess : public AppleMusicAccess
{
public:
    // The access backed by the process-wide catalogue layer; null until the application has
    // installed one.
    static std::shared_ptr<AppleMusicAccess> shared();

    QCoro::Task<Authorization> requestAuthorization() override;
    QCoro::Task<QString> userToken(QString developerToken) override;
};
