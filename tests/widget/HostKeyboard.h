#pragma once

#include <QString>

// The keyboard of a program's window on the X server (the test's own display): gives the
// process's mapped top-level window the keyboard, as a desktop does when the user brings it
// forward, then types `key` into it ("Menu", "Shift+F10": one key, with Shift or not). False when
// the window or the key cannot be found; `error` says which.
bool typeIntoWindowOf(qint64 pid, const QString &key, QString *error);
