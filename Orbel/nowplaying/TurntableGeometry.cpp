#include "nowplaying/TurntableGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pivotX = 290, pivotY = 28;
constexpr double centreX = 160, centreY = 136;
constexpr double recordRadius = 116;
constexpr double armLength = 182;

double clampedProgress(double progress)
{
    return std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
}

} // namespace

double TurntableGeometry::progress(double position, double duration)
{
    if (!(duration > 0) || std::isnan(position))
        return 0;
    return clampedProgress(position / duration);
}

double TurntableGeometry::tonearmAngle(bool playing, double progress)
{
    if (!playing)
        return -90;
    // The needle is where the circle the arm sweeps around its pivot crosses the circle of the
    // wanted distance around the record's centre, on the side away from the pivot's corner.
    const double d = recordRadius * (0.93 - 0.51 * clampedProgress(progress));
    const double cx = centreX - pivotX, cy = centreY - pivotY;
    const double between = std::hypot(cx, cy);
    const double ux = cx / between, uy = cy / between;
    const double a = (between * between + armLength * armLength - d * d) / (2 * between);
    const double h = std::sqrt(std::max(armLength * armLength - a * a, 0.0));
    const double nx = pivotX + a * ux + h * uy;
    const double ny = pivotY + a * uy - h * ux;
    return std::atan2(pivotY - ny, pivotX - nx) * 180 / M_PI;
}
