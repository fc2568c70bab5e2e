#pragma once

#include <QString>

// The language of the host's own texts (its window's title, its menu), which the desktop shows
// for the widget as it would a system widget's: English unless the desktop's first preferred
// language is French (none at all counts as French), the rule the application follows when it
// has no language setting of its own. The host does not read the application's settings: the two
// share only the snapshot and the commands. The widget's own texts are shown as written.
namespace HostLanguage {
// Read afresh at every call.
bool english();
// The English entry of the application's French-to-English table when English is active and the
// text has one; otherwise the text as written.
QString translate(const QString &french);
} // namespace HostLanguage
