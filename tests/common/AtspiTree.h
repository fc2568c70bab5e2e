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

// Performs `action` ("Press", "Toggle") on the first showing node of the application named `name`
// that offers it (and of `role` when given, as GetRoleName says it: "push button"), the way a
// screen reader activates a control. False when there is no such node or action, or the node
// refused; `error` says which.
bool atspiDoAction(const QString &sessionBusAddress, const QString &appName, const QString &name, const QString &role,
                   const QString &action, QString *error);
