#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The resident memory of a process as Linux counts it (this one when `pid` is 0): its peak since
// the last reset, so that a test can tell how high a burst went once it is over.
namespace PeakMemory {

inline QString procFile(qint64 pid, const char *name)
{
    return pid > 0 ? QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name))
                   : QStringLiteral("/proc/self/%1").arg(QLatin1String(name));
}

// Sets the peak to what the process holds now; false when the kernel refused.
inline bool reset(qint64 pid = 0)
{
    QFile file(procFile(pid, "clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// "VmHWM" (the peak) or "VmRSS" (now), in bytes; -1 when it cannot be read.
inline qint64 read(const QByteArray &field, qint64 pid = 0)
{
    QFile file(procFile(pid, "status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

inline qint64 peak(qint64 pid = 0) { return read("VmHWM", pid); }
inline qint64 now(qint64 pid = 0) { return read("VmRSS", pid); }

} // namespace PeakMemory
