#pragma once

#include <QString>
#include <QStringList>

// The accessibility tree of an application as a screen reader reads it over AT-SPI: the
// application on the session bus at `sessionBusAddress` whose name is `appName`.
struct AtspiNode
{
    QString name;
    QString role;
};

// Every node's name and role under the application's root, depth first; empty when the desktop's
// accessibility bus or the application cannot be reached. `error` says why.
QList<AtspiNode> atspiTree(const QString &sessionBusAddress, const QString &appName, QString *error);
