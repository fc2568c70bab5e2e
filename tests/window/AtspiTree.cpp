/*
 * Reads one application's accessibility tree over D-Bus and flattens it into a list of names and
 * role names. The session bus only supplies the address of the separate accessibility bus, whose
 * registry root lists the running applications. The first one whose Name matches is walked with
 * blocking calls. A failed call becomes an empty list or string, so an object that vanishes during
 * the walk leaves blanks rather than ending it. The error text is written only when the result is
 * empty, and its pointer must not be null.
 */
#include "AtspiTree.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSet>

namespace {

// An object path is unique only within its service, so both parts are needed to address a node.
struct Reference
{
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument &operator>>(const QDBusArgument &argument, Reference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

QList<Reference> children(QDBusConnection &bus, const Reference &node)
{
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                       QStringLiteral("org.a11y.atspi.Accessible"),
                                                       QStringLiteral("GetChildren"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    QList<Reference> list;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return list;
    // An array of structures arrives still marshalled, so it is unpacked by hand, one Reference
    // per element.
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Reference child;
        argument >> child;
        list.append(child);
    }
    argument.endArray();
    return list;
}

QString call(QDBusConnection &bus, const Reference &node, const QString &interface, const QString &method,
             const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path.path(), interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant value = reply.arguments().constFirst();
    // Properties.Get wraps its result in a variant while GetRoleName returns a bare string; both
    // end up as plain text here.
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant().toString() : value.toString();
}

} // namespace

QList<AtspiNode> atspiTree(const QString &sessionBusAddress, const QString &appName, QString *error)
{
    QDBusConnection session = QDBusConnection::connectToBus(sessionBusAddress, QStringLiteral("atspi-session"));
    const QDBusMessage addressCall = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = session.call(addressCall, QDBus::Block, 10000);
    // Qt hands back an existing connection for a name already in use, so dropping it lets a later
    // call reach a different session address.
    QDBusConnection::disconnectFromBus(QStringLiteral("atspi-session"));
    if (!address.isValid()) {
        *error = QStringLiteral("no accessibility bus: ") + address.error().message();
        return {};
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("atspi"));
    QList<AtspiNode> nodes;
    const Reference desktop{QStringLiteral("org.a11y.atspi.Registry"),
                            QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    for (const Reference &application : children(bus, desktop)) {
        if (call(bus, application, properties, QStringLiteral("Get"), {accessible, QStringLiteral("Name")}) != appName)
            continue;
        QList<Reference> pending{application};
        QSet<QString> seen;
        while (!pending.isEmpty() && nodes.size() < 20000) {
            const Reference node = pending.takeFirst();
            // A node reachable by two routes, or through a cycle, is listed once.
            if (seen.contains(node.service + node.path.path()))
                continue;
            seen.insert(node.service + node.path.path());
            nodes.append({call(bus, node, properties, QStringLiteral("Get"), {accessible, QStringLiteral("Name")}),
                          call(bus, node, accessible, QStringLiteral("GetRoleName"))});
            // Children go in front of the waiting siblings, giving depth-first order: with A and B
            // pending and A1 under A, the list reads A, A1, B.
            pending = children(bus, node) + pending;
        }
        break;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("atspi"));
    // A matched application adds at least its own node, so empty means that no name matched or the
    // registry gave no children.
    if (nodes.isEmpty())
        *error = QStringLiteral("the application is not on the accessibility bus");
    return nodes;
}
