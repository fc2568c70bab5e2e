#pragma once

#include <QString>

#include <optional>

// Where the record lies in one of the widget's vinyl images, in pixels: the disc's centre (x, y)
// and radius r in a width × height picture; `label` is the label's diameter as a fraction of the
// disc's.
struct Record {
    QString file;   // the image's name in the widget bundle, without ".png"
    double width = 0;
    double height = 0;
    double x = 0;
    double y = 0;
    double r = 0;
    double label = 0.37;

    // The row of the record table for a vinyl style id. "artwork" has no record (the cover is the
    // whole record); every id the table does not list gets the widget's "default" record. The id
    // only selects a row: it never reaches a file name.
    static std::optional<Record> forStyle(const QString &styleId);

    friend bool operator==(const Record &, const Record &) = default;
};
