#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

// The AT-SPI states of the first showing node of the application named `name` (and of `role`
// when given): bit n is AT-SPI's state n (4 checked, 25 showing). None when there is no such
// node; `error` says why.
std::optional<quint64> atspiStates(const QString &sessionBusAddress, const QString &appName, const QString &name,
                                   const QString &role, QString *error);
inline constexpr int atspiStateChecked = 4;
