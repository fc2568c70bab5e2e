#pragma once

#include <QByteArray>
#include <QtGlobal>

// One of the signal masks of a running process, from /proc/<pid>/status: `field` is "SigCgt"
// (caught), "SigIgn" (ignored), "SigBlk" or "SigPnd"; 0 when the process is gone.
quint64 signalMask(qint64 pid, const QByteArray &field);

inline bool inMask(quint64 mask, int signalNumber)
{
    return mask & (quint64(1) << (signalNumber - 1));
}
