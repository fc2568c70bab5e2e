/*
 * Builds a toast from its kind: the two removals alone can be undone and stay five seconds,
 * against three or four for the others.
 */
#include "navigation/Toast.h"

Toast Toast::make(const QString &message, Kind kind)
{
    Toast toast;
    toast.id = QUuid::createUuid();
    toast.message = message;
    toast.startedAt = QDateTime::currentDateTimeUtc();
    // undoable keeps its default of false unless a case sets it. A kind without a case would keep
    // an empty symbol and a duration of 0, which the toaster counts down as 0 ms.
    switch (kind) {
    case Failure:
        toast.symbol = QStringLiteral("exclamationmark.triangle.fill");
        toast.duration = 4;
        break;
    case TrackAdded:
        toast.symbol = QStringLiteral("plus.circle.fill");
        toast.duration = 3;
        break;
    case Synced:
        toast.symbol = QStringLiteral("checkmark.circle.fill");
        toast.duration = 3;
        break;
    case Renamed:
        toast.symbol = QStringLiteral("pencil.circle.fill");
        toast.duration = 3;
        break;
    case TrackRemoved:
        toast.symbol = QStringLiteral("minus.circle.fill");
        toast.duration = 5;
        toast.undoable = true;
        break;
    case PlaylistDeleted:
        toast.symbol = QStringLiteral("trash.fill");
        toast.duration = 5;
        toast.undoable = true;
        break;
    }
    return toast;
}
