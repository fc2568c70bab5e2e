#pragma once

#include <QByteArray>
#include <QString>

// Whether this process is the one running instance of a program: an exclusive lock on a file of
// that name in the runtime folder ($XDG_RUNTIME_DIR, private to the user), held for the life of
// the object. The system lets go of it when the process ends, however it ends, so an instance that
// crashed leaves nothing behind that blocks the next start. Taking it costs no more than opening a
// file, so a program can ask before it shows anything.
//
// A user's sessions may share one runtime folder (two logins, a nested session), each with a
// session bus of its own: a program that runs once per session takes the name made by
// perSessionBus(), which tells the buses apart without connecting to one.
class InstanceLock
{
public:
    enum class State {
        held,           // this process is the instance
        heldElsewhere,  // another process is
        unavailable,    // no runtime folder, or the file could not be opened or locked
    };

    explicit InstanceLock(const QString &name);

    // `program`'s lock name for the session bus at `busAddress` (as in DBUS_SESSION_BUS_ADDRESS):
    // keyed on the bus's id, which its address carries as "guid=", or on the address itself where
    // it names none. `program` alone when there is no address.
    static QString perSessionBus(const QString &program, const QByteArray &busAddress);
    // The session bus's address as D-Bus clients find it: DBUS_SESSION_BUS_ADDRESS, or the user's
    // bus in the runtime folder; empty when there is neither.
    static QByteArray sessionBusAddress();
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    State state() const { return m_state; }
    // Tries once more when another process held it (it may have ended since); answers the state.
    State retry();

private:
    void acquire();

    QByteArray m_path;
    int m_fd = -1;
    State m_state = State::unavailable;
};
