#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The turntable's arithmetic, kept out of the views so it can be checked without a window.
// Design space: a 320 × 272 deck, the record's centre at (160, 136) with radius 116, the tonearm's
// pivot at (290, 28) and its arm 182 long.
class TurntableGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TurntableGeometry(QObject *parent = nullptr) : QObject(parent) {}

    // How far through its track the player is, 0 … 1: position ÷ duration, 0 when the duration
    // is not positive or either value is not a number, never below 0 nor above 1.
    Q_INVOKABLE static double progress(double position, double duration);

    // The tonearm's angle in degrees (screen axes, clockwise positive): −90 at rest beside the
    // record; while playing, the angle that puts the needle 0.93 of the radius from the centre
    // at progress 0 and 0.42 at progress 1. A progress that is negative or not a number counts
    // as 0, one above 1 as 1.
    Q_INVOKABLE static double tonearmAngle(bool playing, double progress);
};
