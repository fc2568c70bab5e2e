/*
 * Takes a non-blocking flock on a file in the runtime folder and keeps the descriptor open for as
 * long as the object lives. The static helpers only work out a lock name for one session bus; the
 * caller passes it to the constructor.
 */
#include "process/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The state stays unavailable, and retry() will not try again, since it acts only on
    // heldElsewhere.
    if (folder.isEmpty())
        return;
    m_path = QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".lock")));
    acquire();
}

QString InstanceLock::perSessionBus(const QString &program, const QByteArray &busAddress)
{
    const QByteArray address = busAddress.trimmed();
    if (address.isEmpty())
        return program;
    // The same bus may be reached by several addresses (a path, an abstract socket, TCP); those
    // its server hands out carry its id, the same in every one.
    static const QRegularExpression guid(QStringLiteral("(?:^|[,:;])guid=([0-9A-Fa-f]{32})(?:[,;]|$)"));
    // "unix:path=/tmp/x,guid=" followed by 32 hex digits gives those digits in lower case.
    // Otherwise a hash stands in, also 32 digits long, as an address may hold slashes that a file
    // name cannot.
    const QRegularExpressionMatch match = guid.match(QString::fromLatin1(address));
    const QString key = match.hasMatch()
        ? match.captured(1).toLower()
        : QString::fromLatin1(QCryptographicHash::hash(address, QCryptographicHash::Sha256).toHex().left(32));
    return program + QStringLiteral("-bus-") + key;
}

QByteArray InstanceLock::sessionBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QString bus = QDir(runtime).filePath(QStringLiteral("bus"));
    if (!QFileInfo(bus).exists())
        return {};
    return "unix:path=" + QFile::encodeName(bus);
}

InstanceLock::~InstanceLock()
{
    // Closing lets go of the lock. The file stays: removing it could let two processes lock
    // different files under the same name.
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::State InstanceLock::retry()
{
    if (m_state == State::heldElsewhere)
        acquire();
    return m_state;
}

void InstanceLock::acquire()
{
    // Never through a link put in its place; never inherited by the programs this one starts.
    if (m_fd < 0)
        m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_state = State::unavailable;
        return;
    }
    int locked;
    // A signal may interrupt the call, which is then repeated; errno still holds the reason for
    // the last failure when the state is chosen below.
    while ((locked = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    m_state = locked == 0 ? State::held : errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
}
