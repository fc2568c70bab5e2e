#pragma once

#include "account/AppleMusicAccess.h"

#include <functional>
#include <memory>

class MusicKit;

// Apple Music linking through the application's music catalogue layer.
class MusicKitAccess : public AppleMusicAccess
{
public:
    // Where the layer comes from at each call; null when there is none (yet).
    using KitSource = std::function<MusicKit *()>;

    // Over the process-wide layer, whichever is installed when a call comes.
    MusicKitAccess();
    explicit MusicKitAccess(KitSource kit);

    // The access backed by the process-wide catalogue layer; null until the application has
    // installed one.
    static std::shared_ptr<AppleMusicAccess> shared();

    QCoro::Task<Authorization> requestAuthorization() override;
    QCoro::Task<QString> userToken(QString developerToken) override;

private:
    KitSource m_kit;
};
