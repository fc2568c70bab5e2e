#pragma once

#include <QString>
#include <QStringList>

// Runs playerctl on Orbel's media player without blocking this thread, which may be the one that
// serves the bus; its output, trimmed. On the session bus at `busAddress` when given, else on this
// process's own.
QString playerctl(const QStringList &arguments, const QString &busAddress = QString());
