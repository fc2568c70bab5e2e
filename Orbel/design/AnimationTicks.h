#pragma once

#include <QAbstractAnimation>

#include <functional>

// An animation without end that only reports each tick of the process's animation timer: the
// ticks that advance every animation and ask for the frame that shows them, so what is done on
// a tick is drawn in that same frame.
class AnimationTicks : public QAbstractAnimation
{
public:
    AnimationTicks(std::function<void()> onTick, QObject *parent)
        : QAbstractAnimation(parent)
        , m_onTick(std::move(onTick))
    {
    }
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_onTick(); }

private:
    std::function<void()> m_onTick;
};
