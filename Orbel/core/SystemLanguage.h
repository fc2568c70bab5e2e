#pragma once

// The desktop's side of the language rule, shared by the application (when it has no language
// setting) and the widget's host (which reads no setting at all). It uses nothing but Qt, so that
// the host builds it too.

#include <QStringList>

#include <optional>

// English unless the desktop's first preferred language begins with "fr" (an empty list means
// French). Read afresh at every call.
bool systemPrefersEnglish();

// Stands in for the desktop's preferred languages (tests); an unset value uses the desktop's own.
void setPreferredLanguagesForTesting(const std::optional<QStringList> &languages);
