/*
 * Reads and operates another application's accessibility tree through blocking D-Bus calls. The
 * three public functions take the same path: ask the session bus for the accessibility bus
 * address, open a named connection to it, find the application among the registry's children, then
 * walk its nodes depth first. The tree listing visits hidden nodes too, while the other two stop
 * at a showing node that matches. A node is known by its service and object path, which mean
 * something only on the accessibility bus. Once opened, a named connection has to be closed by
 * that name before the function returns.
 */
#include "common/AtspiTree.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSet>

#include <functional>

#include <optional>

namespace {

// A node's address on the accessibility bus. The path alone is not enough, since two applications
// may use the same object path under different bus names.
struct Reference
{
    QString service;
    QDBusObjectPath path;
};

// Unpacks the D-Bus struct (service name, object path) in which GetChildren lists a node. Fields
// have to be read in the order they were written.
const QDBusArgument &operator>>(const QDBusArgument &argument, Reference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

// Asks for the direct children, in the order the node gives them. A call that fails or takes over
// five seconds gives an empty list, so a node that has just vanished looks like a leaf and the
// walk goes on with the others.
QList<Reference> children(QDBusConnection &bus, const Reference &node)
{
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                       QStringLiteral("org.a11y.atspi.Accessible"),
                                                       QStringLiteral("GetChildren"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    QList<Reference> list;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return list;
    // An array of structs arrives still marshalled, so it is read element by element between
    // beginArray and endArray, using the operator above.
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

// Calls a method and gives its first answer as text. A failed call and an empty answer both come
// back as an empty string, so callers cannot tell them apart.
QString call(QDBusConnection &bus, const Reference &node, const QString &interface, const QString &method,
             const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path.path(), interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant value = reply.arguments().constFirst();
    // Properties.Get wraps its answer in a D-Bus variant and GetRoleName answers a bare string;
    // this takes both.
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant().toString() : value.toString();
}

// The desktop's accessibility bus, found through the session bus; empty with `error` when none.
QString accessibilityBus(const QString &sessionBusAddress, QString *error)
{
    // A private named connection leaves the test process's own session bus alone. Qt hands back
    // the existing connection when a name is already in use, so without the disconnect below a
    // later run with another address would still talk to the first bus.
    QDBusConnection session = QDBusConnection::connectToBus(sessionBusAddress, QStringLiteral("atspi-session"));
    const QDBusMessage addressCall = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = session.call(addressCall, QDBus::Block, 10000);
    // The reply already holds its data, so the connection can go before the answer is checked, and
    // one call covers both outcomes.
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
    // The registry's root object stands for the desktop, and its children are the root nodes of
    // the applications. The first one with the wanted name is taken.
    const Reference desktop{QStringLiteral("org.a11y.atspi.Registry"),
                            QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const Reference &application : children(bus, desktop)) {
        if (call(bus, application, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")}) == appName)
            return application;
    }
    return std::nullopt;
}

// One property of one of the node's interfaces, as Properties.Get answers it; invalid when the
// node has none.
QVariant property(QDBusConnection &bus, const Reference &node, const QString &interface, const QString &name)
{
    // Unlike call(), this keeps the value's own type, so a slider's double does not pass through
    // text.
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    message.setArguments({interface, name});
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant value = reply.arguments().constFirst();
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// The node's AT-SPI state set: bit n of word n / 32 is state n (AtspiStateType).
QList<uint> states(QDBusConnection &bus, const Reference &node)
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                          QStringLiteral("org.a11y.atspi.Accessible"),
                                                          QStringLiteral("GetState"));
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The answer is an array of 32-bit words. A failed call gives an empty list, which hasState()
    // reads as no state set.
    return qdbus_cast<QList<uint>>(reply.arguments().constFirst());
}

// A list too short to hold the state counts as the state being unset. State 25 is bit 25 of word
// 0; state 40 would be bit 8 of word 1 and needs at least two words.
bool hasState(const QList<uint> &words, int state)
{
    return words.size() > state / 32 && (words.at(state / 32) & (1u << (state % 32)));
}

// These are bit positions, not masks. All three are below 32, so they are found in the first word.
constexpr int checkedState = 4;
constexpr int enabledState = 8;
constexpr int showingState = 25;

// Whether the node is on screen (AT-SPI's state "showing").
bool showing(QDBusConnection &bus, const Reference &node)
{
    return hasState(states(bus, node), showingState);
}

// The names of the node's actions, in their order; none when it has no action interface.
std::optional<QStringList> actionNames(QDBusConnection &bus, const Reference &node)
{
    // No value means the call failed, as it does for a node without the interface; an empty list
    // means the node answered but offers nothing. A name's position is the index DoAction expects,
    // so the list must be neither sorted nor filtered.
    QDBusMessage list = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                       QStringLiteral("org.a11y.atspi.Action"),
                                                       QStringLiteral("GetActions"));
    const QDBusMessage actions = bus.call(list, QDBus::Block, 5000);
    if (actions.type() != QDBusMessage::ReplyMessage || actions.arguments().isEmpty())
        return std::nullopt;
    // a(sss): name, description, key binding.
    const QDBusArgument argument = actions.arguments().constFirst().value<QDBusArgument>();
    QStringList names;
    argument.beginArray();
    while (!argument.atEnd()) {
        // The description and key binding are not used, but have to be read to get past them in
        // the struct.
        QString actionName, description, keys;
        argument.beginStructure();
        argument >> actionName >> description >> keys;
        argument.endStructure();
        names.append(actionName);
    }
    argument.endArray();
    return names;
}

// A visitor's answer: Deeper goes on to the node's children, Stop ends the whole walk and not just
// this branch.
enum class Walk { Deeper, Stop };

// Visits the nodes under `root` depth first, `root` included, until `visit` stops.
void walk(QDBusConnection &bus, const Reference &root, const std::function<Walk(const Reference &)> &visit)
{
    // The next node to visit is at the front. The limit counts distinct nodes, and reaching it
    // ends the walk without telling the caller.
    QList<Reference> pending{root};
    QSet<QString> seen;
    while (!pending.isEmpty() && seen.size() < 20000) {
        const Reference node = pending.takeFirst();
        // A node may be listed under more than one parent, or under its own descendant; without
        // this check such a loop would repeat nodes until the tree changed.
        if (seen.contains(node.service + node.path.path()))
            continue;
        seen.insert(node.service + node.path.path());
        if (visit(node) == Walk::Stop)
            return;
        // Children go before the waiting siblings, which makes the walk depth first. With A and B
        // waiting and A having a child A1, visiting A leaves A1, B. They are fetched only after
        // the visit, so stopping saves that call.
        pending = children(bus, node) + pending;
    }
}

// Whether the node has that name and role (any role when empty) and shows.
bool matches(QDBusConnection &bus, const Reference &node, const QString &name, const QString &role)
{
    // The tests run from left to right and end at the first that fails, so a node with another
    // name costs one call here; its role and state are not asked for.
    return call(bus, node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")})
            == name
        && (role.isEmpty() || call(bus, node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName")) == role)
        && showing(bus, node);
}

} // namespace

// Walks to a matching node, looks up the action's index by name and asks the node to perform it.
// `error` is written at once, so it must not be null, and it starts empty because the end of the
// function takes an empty text to mean that nothing has been reported yet.
bool atspiDoAction(const QString &sessionBusAddress, const QString &appName, const QString &name, const QString &role,
                   const QString &action, QString *error)
{
    error->clear();
    const QString address = accessibilityBus(sessionBusAddress, error);
    if (address.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("atspi-action"));
    // Every return after the connection is opened goes through this, so the name is free again for
    // the next call.
    const auto done = [&](bool result) {
        QDBusConnection::disconnectFromBus(QStringLiteral("atspi-action"));
        return result;
    };
    const std::optional<Reference> application = applicationNamed(bus, appName);
    if (!application) {
        *error = QStringLiteral("the application is not on the accessibility bus");
        return done(false);
    }
    bool found = false;
    bool performed = false;
    walk(bus, *application, [&](const Reference &node) {
        if (!matches(bus, node, name, role))
            return Walk::Deeper;
        const std::optional<QStringList> names = actionNames(bus, node);
        if (!names) {
            *error = QStringLiteral("\"%1\" has no actions").arg(name);
            found = true;
            return Walk::Stop;
        }
        const qsizetype index = names->indexOf(action, 0);
        if (index < 0) {
            *error = QStringLiteral("\"%1\" offers only: %2").arg(name, names->join(QStringLiteral(", ")));
            // Another node of that name (a label beside its control) may offer it.
            found = !role.isEmpty();
            return role.isEmpty() ? Walk::Deeper : Walk::Stop;
        }
        found = true;
        QDBusMessage perform = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                              QStringLiteral("org.a11y.atspi.Action"),
                                                              QStringLiteral("DoAction"));
        // DoAction takes a 32-bit integer. Without the cast the index would be sent as a 64-bit
        // one, and the call's signature would not match.
        perform << int(index);
        const QDBusMessage reply = bus.call(perform, QDBus::Block, 5000);
        // Getting a reply is not enough: the node answers true or false, and false counts as a
        // refusal.
        performed = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().toBool();
        if (!performed)
            *error = QStringLiteral("\"%1\" refused %2").arg(name, action);
        return Walk::Stop;
    });
    // Keeps a more exact message set during the walk, such as the list of actions that a node of
    // this name did offer.
    if (!found && error->isEmpty())
        *error = QStringLiteral("no showing node named \"%1\"").arg(name);
    return done(performed);
}

// Fills the details from the first showing match through a series of separate calls. They are not
// one snapshot: a control that changes meanwhile can give values from before and after the change.
std::optional<AtspiDetails> atspiDetails(const QString &sessionBusAddress, const QString &appName, const QString &name,
                                         const QString &role, QString *error)
{
    error->clear();
    const QString address = accessibilityBus(sessionBusAddress, error);
    if (address.isEmpty())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("atspi-details"));
    // Stays empty until a node matches, so it also tells whether one was found.
    std::optional<AtspiDetails> details;
    if (const std::optional<Reference> application = applicationNamed(bus, appName)) {
        const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
        const QString value = QStringLiteral("org.a11y.atspi.Value");
        walk(bus, *application, [&](const Reference &node) {
            if (!matches(bus, node, name, role))
                return Walk::Deeper;
            AtspiDetails found;
            found.name = name;
            found.role = call(bus, node, accessible, QStringLiteral("GetRoleName"));
            found.description = property(bus, node, accessible, QStringLiteral("Description")).toString();
            // A node without the action interface gets an empty list here, the same as one that
            // has the interface but no actions.
            found.actions = actionNames(bus, node).value_or(QStringList());
            const QList<uint> words = states(bus, node);
            found.checked = hasState(words, checkedState);
            found.enabled = hasState(words, enabledState);
            // The interface list is asked for first because a failed property read would turn into
            // 0, which a real slider may also hold; hasValue tells the two apart.
            QDBusMessage ask = QDBusMessage::createMethodCall(node.service, node.path.path(), accessible,
                                                              QStringLiteral("GetInterfaces"));
            const QDBusMessage interfaces = bus.call(ask, QDBus::Block, 5000);
            found.hasValue = interfaces.type() == QDBusMessage::ReplyMessage && !interfaces.arguments().isEmpty()
                && interfaces.arguments().constFirst().toStringList().contains(value);
            if (found.hasValue) {
                found.value = property(bus, node, value, QStringLiteral("CurrentValue")).toDouble();
                found.minimum = property(bus, node, value, QStringLiteral("MinimumValue")).toDouble();
                found.maximum = property(bus, node, value, QStringLiteral("MaximumValue")).toDouble();
            }
            details = found;
            return Walk::Stop;
        });
        if (!details)
            *error = QStringLiteral("no showing node named \"%1\"").arg(name);
    } else {
        *error = QStringLiteral("the application is not on the accessibility bus");
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("atspi-details"));
    return details;
}

// Visits the whole tree without testing whether nodes show, so hidden ones are listed as well.
// `error` is written only on failure.
QList<AtspiNode> atspiTree(const QString &sessionBusAddress, const QString &appName, QString *error)
{
    const QString address = accessibilityBus(sessionBusAddress, error);
    if (address.isEmpty())
        return {};
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("atspi"));
    QList<AtspiNode> nodes;
    if (const std::optional<Reference> application = applicationNamed(bus, appName)) {
        const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
        walk(bus, *application, [&](const Reference &node) {
            nodes.append({call(bus, node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                               {accessible, QStringLiteral("Name")}),
                          call(bus, node, accessible, QStringLiteral("GetRoleName"))});
            return Walk::Deeper;
        });
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("atspi"));
    // The walk adds the application's root before anything else, so an empty list can only mean
    // that the application was not found.
    if (nodes.isEmpty())
        *error = QStringLiteral("the application is not on the accessibility bus");
    return nodes;
}
