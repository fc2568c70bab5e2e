#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// One passing message. The poster fills every field; the toaster never changes a toast.
struct Toast
{
    Q_GADGET
    QML_VALUE_TYPE(toast)
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(bool undoable MEMBER undoable)
    Q_PROPERTY(QDateTime startedAt MEMBER startedAt)
    Q_PROPERTY(double duration MEMBER duration)
public:
    // The kinds of toast the app posts, with their symbol, duration and undo button.
    enum Kind { Failure, TrackAdded, Synced, Renamed, TrackRemoved, PlaylistDeleted };
    Q_ENUM(Kind)

    QUuid id;
    QString message;
    QString symbol;
    bool undoable = false;
    QDateTime startedAt;
    double duration = 0;   // seconds

    // A new toast of a kind: fresh id, started now.
    static Toast make(const QString &message, Kind kind);
    // Whether the poster of this kind plays the success sound with it.
    static bool playsSuccessSound(Kind kind) { return kind != Failure; }

    friend bool operator==(const Toast &, const Toast &) = default;
};

// Makes the kinds reachable from QML as Toast.Failure, Toast.TrackRemoved, …
namespace ToastForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Toast)
QML_NAMED_ELEMENT(Toast)
} // namespace ToastForeign
