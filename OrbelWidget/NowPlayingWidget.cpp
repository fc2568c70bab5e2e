/*
 * Describes the widget to its host: its kind, its French gallery texts, and the sizes it offers
 * with their names and dimensions. Names are read back by searching the supported sizes with the
 * same function that writes them, so the two directions agree.
 */
#include "NowPlayingWidget.h"

#include "playback/WidgetCommand.h"

QString NowPlayingWidget::kind()
{
    return QLatin1String(WidgetCommands::nowPlayingKind);
}

QString NowPlayingWidget::displayName()
{
    return QStringLiteral("En cours");
}

QString NowPlayingWidget::description()
{
    return QStringLiteral("Le titre en écoute, sur son vinyle qui tourne.");
}

const QList<WidgetFamily> &NowPlayingWidget::supportedFamilies()
{
    // Built once and kept until the program ends, so the returned reference stays valid.
    static const QList<WidgetFamily> families{WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large};
    return families;
}

QString NowPlayingWidget::familyName(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return QStringLiteral("small");
    case WidgetFamily::medium:
        return QStringLiteral("medium");
    case WidgetFamily::large:
        return QStringLiteral("large");
    }
    return {};
}

std::optional<WidgetFamily> NowPlayingWidget::familyFromName(const QString &name)
{
    // The comparison is exact: "medium" finds its size, while "Medium" or an empty name finds
    // none.
    for (WidgetFamily family : supportedFamilies()) {
        if (familyName(family) == name)
            return family;
    }
    return std::nullopt;
}

QSizeF NowPlayingWidget::displaySize(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return {170, 170};
    case WidgetFamily::medium:
        return {364, 170};
    case WidgetFamily::large:
        return {364, 382};
    }
    // Reached only by a value outside the enumerators, which gets the small size.
    return {170, 170};
}
