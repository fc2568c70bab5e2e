/*
 * Finds the field's line in the process's status file and parses it as hexadecimal: "4000" sets
 * bit 14, which inMask() reads as signal 15. An unknown field gives 0.
 */
#include "common/SignalMask.h"

#include <QFile>

quint64 signalMask(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
    }
    return 0;
}
