#pragma once

#include "account/AppleMusicAccess.h"

#include <functional>
#include <memory>
#include <optional>

class MusicKit;

// Apple Music linking through the application's music catalogue layer. On this desktop the user's
// permission and the music user token come together, from the layer's authorisation (MusicKit JS):
// asking for the permission runs it, keeps the token it gives, and tells a cancel ("denied") from a
// failure, which then shows as the token that could not be had.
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
    // The token the authorisation gave (the layer used its own copy of the same developer token).
    QCoro::Task<QString> userToken(QString developerToken) override;
    // The layer forgets its token too, and what it kept of it between runs.
    QCoro::Task<> forget() override;

private:
    KitSource m_kit;
    std::optional<QString> m_token;
};
