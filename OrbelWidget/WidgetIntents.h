#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The widget's buttons: each runs one of the five transport intents, which sends its command
// signal to the application on the session bus. The widget learns the outcome only from the
// application's next snapshot.
class WidgetIntents : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WidgetIntents(QObject *parent = nullptr) : QObject(parent) {}

    // `command`: "toggle", "next", "previous", "shuffle" or "repeatOne". False for another
    // name, or when there is no session bus.
    Q_INVOKABLE bool run(const QString &command);

signals:
    // A known command was sent (or tried without a bus).
    void ran(const QString &command);
};
