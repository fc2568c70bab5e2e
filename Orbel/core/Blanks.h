#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Blanks are the white space within a line: the tab and the Unicode space separators (no-break
// space included), never a line break. Texts from the services are trimmed of these only, so that
// a credit or a lyrics line keeps its line structure.
bool isBlank(QChar c);

// `text` without the blanks at either end.
QStringView trimBlanks(QStringView text);

// An artist credit cut down to its first artist (separators ", ", " & ", " feat. ", " ft. ",
// " x ", " et ", found regardless of case), trimmed of blanks; case is kept.
QString leadArtist(const QString &credit);
