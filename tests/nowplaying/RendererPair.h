#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// One scene grabbed under both of Qt Quick's renderers, to show that a view draws the same
// without the hardware path (the software scene graph draws no shader effect). This process
// draws with the renderer it started with; the test program then runs itself once more under the
// software scene graph for the test function that grabs the same scene there.
namespace RendererPair {

// In that second run: the file its grab goes to. Empty in a normal run.
QString childOutput();
// Runs this test program's `function` under the software scene graph and answers its grab; a
// null image (with `error` saying why) when it did not give one.
QImage grabUnderSoftware(const QString &function, QString *error);
// The share (0 to 1) of the pixels inside `rect` that clearly differ between two grabs of one
// scene. Both are first reduced four times, and a pixel counts only when it lies clearly outside
// what the other grab shows around the same place, so that edges drawn a pixel apart or smoothed
// another way count for nothing while anything missing (a cover, a record, a shadow) still shows.
double differingShare(const QImage &a, const QImage &b, const QRect &rect);
// Where two grabs clearly differ, as `differingShare` counts it: those pixels red on a faded copy
// of the first grab.
QImage differences(const QImage &a, const QImage &b);
// The two grabs side by side, for people to look at.
QImage sideBySide(const QImage &left, const QImage &right);

} // namespace RendererPair
