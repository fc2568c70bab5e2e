/*
 * Ties each background to a stored string and a French display text. The list of choices also
 * drives the lookup from string back to value, so a background left out of it could be written but
 * not read back.
 */
#include "WidgetBackground.h"

const QList<WidgetBackground> &WidgetBackgrounds::all()
{
    // Built on the first call and kept until exit, so the returned reference stays valid for
    // callers.
    static const QList<WidgetBackground> backgrounds{WidgetBackground::automatic, WidgetBackground::light,
                                                     WidgetBackground::dark};
    return backgrounds;
}

QString WidgetBackgrounds::rawValue(WidgetBackground background)
{
    switch (background) {
    case WidgetBackground::automatic:
        return QStringLiteral("automatic");
    case WidgetBackground::light:
        return QStringLiteral("light");
    case WidgetBackground::dark:
        return QStringLiteral("dark");
    }
    return {};
}

std::optional<WidgetBackground> WidgetBackgrounds::fromRawValue(const QString &raw)
{
    // Compares with `rawValue` itself, so both directions share one spelling; the match is exact,
    // case included.
    for (WidgetBackground background : all()) {
        if (rawValue(background) == raw)
            return background;
    }
    return std::nullopt;
}

QString WidgetBackgrounds::displayText(WidgetBackground background)
{
    switch (background) {
    case WidgetBackground::automatic:
        return QStringLiteral("Comme le système");
    case WidgetBackground::light:
        return QStringLiteral("Clair");
    case WidgetBackground::dark:
        return QStringLiteral("Sombre");
    }
    return {};
}

QString WidgetBackgrounds::typeDisplayText()
{
    return QStringLiteral("Fond");
}
