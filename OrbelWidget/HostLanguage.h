#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The language of everything the host and its widget show and name (the window's title, the
// menu, the widget's texts and its controls' names for a screen reader), which the desktop shows
// for the widget as it would a system widget's: the desktop's preference, by the rule the
// application follows when it has no language setting of its own (systemPrefersEnglish). The host
// does not read the application's settings: the two share only the snapshot and the commands.
// QML reads it as `HostLanguage.t("Rien en lecture")`.
class HostLanguage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit HostLanguage(QObject *parent = nullptr) : QObject(parent) {}

    // Read afresh at every call.
    static bool english();
    // The English entry of the application's French-to-English table when English is active and
    // the text has one; otherwise the text as written.
    static QString translate(const QString &french);

    Q_INVOKABLE QString t(const QString &french) const { return translate(french); }
};
