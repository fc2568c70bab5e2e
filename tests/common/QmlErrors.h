#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>

// QML errors and warnings of the application's own files (its modules Orbel and OrbelWidget): a
// script error (TypeError, ReferenceError…), a binding loop, a value a property cannot take, an
// expression run in a context that is gone. Each is a fault of the app's views even when the view
// still looks right, so a test whose run logs one fails, whether the log is this process's own
// or an application run's.
namespace QmlErrors {

// Matches such a message (one line of a log, or a message as Qt hands it to its handler).
const QRegularExpression &pattern();

// The lines of `log` that are such errors.
QList<QByteArray> in(const QByteArray &log);

// From now on, every test function of this program (or Qt Quick Test case) that logs such an
// error fails. Call once Qt Test has started logging: Qt Test's handler of messages replaces any
// installed before.
void failTests();

} // namespace QmlErrors
