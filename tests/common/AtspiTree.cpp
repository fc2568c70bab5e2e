#include "common/AtspiTree.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSet>

#include <optional>

namespace {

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
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant().toString() : value.toString();
}

// The desktop's accessibility bus, found through the session bus; empty with `error` when none.
QString accessibilityBus(const QString &sessionBusAddress, QString *error)
{
    QDBusConnection session = QDBusConnection::connectToBus(sessionBusAddress, QStringLiteral("atspi-session"));
    const QDBusMessage addressCall = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = session.call(addressCall, QDBus::Block, 10000);
    QDBusConnection::disconnectFromBus(QStringLiteral("atspi-session"));
    if (!address.isValid()) {
        *error = QStringLiteral("no accessibility bus: ") + address.error().message();
        return {};
    }
    return address.value();
}

// The application's root node on the accessibility bus.
std::optional<Reference> applicationNamed(QDBusConnection &bus, const QString &appName)
{
    const Reference desktop{QStringLiteral("org.a11y.atspi.Registry"),
                            QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const Reference &application : children(bus, desktop)) {
        if (call(bus, application, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")}) == appName)
            return application;
    }
    return std::nullopt;
}

// The node's states, two 32-bit words of AT-SPI's state bits; 0 when it does not answer.
quint64 states(QDBusConnection &bus, const Reference &node)
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                          QStringLiteral("org.a11y.atspi.Accessible"),
                                                          QStringLiteral("GetState"));
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().constFirst());
    return quint64(words.value(0)) | (quint64(words.value(1)) << 32);
}

// Whether the node is on screen (AT-SPI's state "showing", bit 25).
bool showing(QDBusConnection &bus, const Reference &node)
{
    return states(bus, node) & (quint64(1) << 25);
}

} // namespace

bool atspiDoAction(const QString &sessionBusAddress, const QString &appName, const QString &name, const QString &role,
                   const QString &action, QString *error)
{
    error->clear();
    const QString address = accessibilityBus(sessionBusAddress, error);
    if (address.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("atspi-action"));
    const auto done = [&](bool result) {
        QDBusConnection::disconnectFromBus(QStringLiteral("atspi-action"));
        return result;
    };
    const std::optional<Reference> application = applicationNamed(bus, appName);
    if (!application) {
        *error = QStringLiteral("the application is not on the accessibility bus");
        return done(false);
    }
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    QList<Reference> pending{*application};
    QSet<QString> seen;
    while (!pending.isEmpty() && seen.size() < 20000) {
        const Reference node = pending.takeFirst();
        if (seen.contains(node.service + node.path.path()))
            continue;
        seen.insert(node.service + node.path.path());
        if (call(bus, node, properties, QStringLiteral("Get"), {accessible, QStringLiteral("Name")}) == name
            && (role.isEmpty() || call(bus, node, accessible, QStringLiteral("GetRoleName")) == role)
            && showing(bus, node)) {
            QDBusMessage list = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                               QStringLiteral("org.a11y.atspi.Action"),
                                                               QStringLiteral("GetActions"));
            const QDBusMessage actions = bus.call(list, QDBus::Block, 5000);
            if (actions.type() != QDBusMessage::ReplyMessage || actions.arguments().isEmpty()) {
                *error = QStringLiteral("\"%1\" has no actions").arg(name);
                return done(false);
            }
            // a(sss): name, description, key binding.
            const QDBusArgument argument = actions.arguments().constFirst().value<QDBusArgument>();
            QStringList names;
            argument.beginArray();
            while (!argument.atEnd()) {
                QString actionName, description, keys;
                argument.beginStructure();
                argument >> actionName >> description >> keys;
                argument.endStructure();
                names.append(actionName);
            }
            argument.endArray();
            const qsizetype index = names.indexOf(action, 0);
            if (index < 0 && role.isEmpty()) {
                // Another node of that name (a label beside its control) may offer it.
                *error = QStringLiteral("\"%1\" offers only: %2").arg(name, names.join(QStringLiteral(", ")));
                pending = children(bus, node) + pending;
                continue;
            }
            if (index < 0) {
                *error = QStringLiteral("\"%1\" offers only: %2").arg(name, names.join(QStringLiteral(", ")));
                return done(false);
            }
            QDBusMessage perform = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                                  QStringLiteral("org.a11y.atspi.Action"),
                                                                  QStringLiteral("DoAction"));
            perform << int(index);
            const QDBusMessage reply = bus.call(perform, QDBus::Block, 5000);
            const bool performed = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                && reply.arguments().constFirst().toBool();
            if (!performed)
                *error = QStringLiteral("\"%1\" refused %2").arg(name, action);
            return done(performed);
        }
        pending = children(bus, node) + pending;
    }
    if (error->isEmpty())
        *error = QStringLiteral("no showing node named \"%1\"").arg(name);
    return done(false);
}

QList<AtspiNode> atspiTree(const QString &sessionBusAddress, const QString &appName, QString *error)
{
    const QString address = accessibilityBus(sessionBusAddress, error);
    if (address.isEmpty())
        return {};
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("atspi"));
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
            if (seen.contains(node.service + node.path.path()))
                continue;
            seen.insert(node.service + node.path.path());
            nodes.append({call(bus, node, properties, QStringLiteral("Get"), {accessible, QStringLiteral("Name")}),
                          call(bus, node, accessible, QStringLiteral("GetRoleName"))});
            pending = children(bus, node) + pending;
        }
        break;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("atspi"));
    if (nodes.isEmpty())
        *error = QStringLiteral("the application is not on the accessibility bus");
    return nodes;
}

std::optional<quint64> atspiStates(const QString &sessionBusAddress, const QString &appName, const QString &name,
                                   const QString &role, QString *error)
{
    error->clear();
    const QString address = accessibilityBus(sessionBusAddress, error);
    if (address.isEmpty())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("atspi-states"));
    const auto done = [&](std::optional<quint64> result) {
        QDBusConnection::disconnectFromBus(QStringLiteral("atspi-states"));
        return result;
    };
    const std::optional<Reference> application = applicationNamed(bus, appName);
    if (!application) {
        *error = QStringLiteral("the application is not on the accessibility bus");
        return done(std::nullopt);
    }
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    QList<Reference> pending{*application};
    QSet<QString> seen;
    while (!pending.isEmpty() && seen.size() < 20000) {
        const Reference node = pending.takeFirst();
        if (seen.contains(node.service + node.path.path()))
            continue;
        seen.insert(node.service + node.path.path());
        if (call(bus, node, properties, QStringLiteral("Get"), {accessible, QStringLiteral("Name")}) == name
            && (role.isEmpty() || call(bus, node, accessible, QStringLiteral("GetRoleName")) == role)) {
            const quint64 found = states(bus, node);
            if (found & (quint64(1) << 25))
                return done(found);
        }
        pending = children(bus, node) + pending;
    }
    *error = QStringLiteral("no showing node named \"%1\"").arg(name);
    return done(std::nullopt);
}
