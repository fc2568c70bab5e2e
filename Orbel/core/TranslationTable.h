#pragma once

// The French-to-English table that shown texts are looked up in (TranslationTable.cpp). It uses
// nothing but Qt, so that the widget's host, which shows a few of the application's texts, builds
// it too.

#include <QHash>
#include <QString>

// Built at its first use from the pairs listed, and read-only afterwards.
const QHash<QString, QString> &translationTable();

// How many pairs the table lists: as many as it holds while each French text is listed once.
extern const qsizetype translationPairCount;
