/*
 * Finds the geometry of a vinyl picture by linear search in a fixed table, with one separate row
 * as the fallback.
 */
#include "Record.h"

#include <array>

namespace {

struct Row {
    const char *style;
    Record record;
};

// The widget's "default" picture is its own (1254 px square), not the application's classic one.
const Record defaultRecord{QStringLiteral("default"), 1254, 1254, 626.25, 625.62, 593.14, 0.37};

// The disc is not centred in its picture: crimson's spans 632.0 - 600.7 = 31.3 to 1232.7 across a
// width of 1269.
const std::array<Row, 6> table{{
    {"white", {QStringLiteral("default-white"), 1254, 1254, 625.0, 619.7, 598.0, 0.37}},
    {"zebra", {QStringLiteral("zebra"), 1000, 1000, 499.7, 495.4, 478.0, 0.37}},
    {"ice-ocean", {QStringLiteral("ice-ocean"), 1254, 1254, 625.9, 620.6, 599.0, 0.37}},
    {"crimson", {QStringLiteral("crimson"), 1269, 1240, 632.0, 611.4, 600.7, 0.37}},
    {"hot-pink", {QStringLiteral("hot-pink"), 1254, 1254, 626.0, 618.7, 600.1, 0.37}},
    {"nebula", {QStringLiteral("nebula"), 1263, 1246, 629.0, 618.4, 602.3, 0.37}},
}};

} // namespace

std::optional<Record> Record::forStyle(const QString &styleId)
{
    // Tested before the table, or "artwork" would fall through to the default record.
    if (styleId == QLatin1String("artwork"))
        return std::nullopt;
    for (const Row &row : table) {
        if (styleId == QLatin1String(row.style))
            return row.record;
    }
    return defaultRecord;
}
