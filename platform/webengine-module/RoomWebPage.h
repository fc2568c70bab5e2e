#pragma once

#include "webengine/WebEngineModule.h"

// The listening room's web view (see WebEngineModule::openRoomPage).
std::unique_ptr<RoomPage> makeRoomPage(QQuickItem *container, QQmlWebChannel *channel, const QString &mainFrameScript,
                                       const QColor &background, WebEngineModule::RoomHooks hooks);

// How many room profiles exist right now.
int liveRoomProfiles();
