/*
 * Holds the shared MusicKit in a QPointer without owning it, so shared() returns nullptr again
 * once that instance is destroyed.
 */
#include "musickit/MusicKit.h"

#include <QPointer>

namespace {
QPointer<MusicKit> &sharedInstance()
{
    static QPointer<MusicKit> instance;
    return instance;
}
} // namespace

MusicKit *MusicKit::shared()
{
    return sharedInstance();
}

void MusicKit::setShared(MusicKit *musicKit)
{
    sharedInstance() = musicKit;
}
