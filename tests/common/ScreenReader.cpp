/*
 * Polls another process's accessibility tree until a look-up or action succeeds. Each public
 * look-up wraps one attempt in a lambda and passes it to retried(), which repeats it and warns on
 * timeout. The attempts report their reason through the shared m_error, while results come back
 * through captured locals.
 */
#include "common/ScreenReader.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>

ScreenReader::ScreenReader(QString address, QString application)
    : m_address(std::move(address))
    , m_application(std::move(application))
{
}

bool ScreenReader::retried(const std::function<bool()> &step, const QString &what) const
{
    // The deadline is checked after a failed step, so a step runs at least once, and one that
    // succeeds late still counts. A step that blocks can stretch the total beyond a minute.
    const QDeadlineTimer deadline(60000);
    while (true) {
        // Cleared before each attempt, so the warning gives the last attempt's reason and not an
        // earlier one.
        m_error.clear();
        if (step())
            return true;
        if (deadline.hasExpired())
            break;
        // Waiting this way keeps this thread's event loop turning between attempts.
        QTest::qWait(250);
    }
    const QString error = m_error;
    qWarning("%s: %s\ntree: %s", qPrintable(what), qPrintable(error), qPrintable(shown().join(QLatin1String(" | "))));
    return false;
}

bool ScreenReader::act(const QString &name, const QString &role, const QString &action) const
{
    return retried([&] { return atspiDoAction(m_address, m_application, name, role, action, &m_error); },
                   action + QLatin1Char(' ') + name);
}

std::optional<AtspiDetails> ScreenReader::read(const QString &name, const QString &role) const
{
    std::optional<AtspiDetails> details;
    retried([&] { return (details = atspiDetails(m_address, m_application, name, role, &m_error)).has_value(); },
            QStringLiteral("read ") + name);
    return details;
}

QString ScreenReader::firstNamed(const std::function<bool(const AtspiNode &)> &wanted) const
{
    QString name;
    retried([&] {
        const QList<AtspiNode> tree = atspiTree(m_address, m_application, &m_error);
        const auto found = std::find_if(tree.cbegin(), tree.cend(), wanted);
        // A matching node without a name also gives an empty result, which the caller cannot tell
        // from finding none.
        if (found != tree.cend())
            name = found->name;
        return found != tree.cend();
    }, QStringLiteral("a node of the kind looked for"));
    return name;
}

QStringList ScreenReader::missing(const QStringList &names, const QString &role) const
{
    QStringList absent;
    retried([&] {
        const QList<AtspiNode> tree = atspiTree(m_address, m_application, &m_error);
        // Rebuilt from a fresh tree on each attempt, so all names must show in the same snapshot;
        // one that appeared earlier and vanished counts as missing.
        absent.clear();
        for (const QString &name : names) {
            if (std::none_of(tree.cbegin(), tree.cend(), [&](const AtspiNode &node) {
                    return node.name == name && (role.isEmpty() || node.role == role);
                }))
                absent.append(name);
        }
        return absent.isEmpty();
    }, QStringLiteral("missing ") + names.join(QLatin1String(" | ")));
    return absent;
}

QStringList ScreenReader::shown() const
{
    // A local error keeps m_error untouched when retried() prints the tree.
    QString error;
    QStringList nodes;
    for (const AtspiNode &node : atspiTree(m_address, m_application, &error))
        nodes.append(node.role + QLatin1Char(':') + node.name);
    return nodes;
}
