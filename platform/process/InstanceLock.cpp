#include "process/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return;
    m_path = QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".lock")));
    acquire();
}

InstanceLock::~InstanceLock()
{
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
    while ((locked = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    m_state = locked == 0 ? State::held : errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
}
