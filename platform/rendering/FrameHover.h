#pragma once

class QQuickWindow;

// While the pointer rests over a window, Qt Quick delivers a hover event to the whole window after
// every frame in which any item changed, so that items moved under a still pointer learn whether
// they are under it. That walks every item that takes hover, with a walk up its parents for each:
// beside a long list, as much time as the frame's painting, at every frame a record turns.
//
// FrameHover keeps that delivery for the frames in which something that takes hover moved: an
// item with hover or pointer handlers, or one holding such items, that moved, turned, changed
// size or stacking, showed or hid, came into the window or gained or lost children. A frame where
// only pictures changed (a record turning, an avatar, an equaliser, none of which takes hover)
// cannot change what is under the pointer, and delivers nothing. Items that do not take hover do
// not stop hover from reaching those below them, so they need not be watched.
namespace FrameHover {

// Takes over the frame's hover delivery of `window`, for as long as it exists.
void install(QQuickWindow *window);

// Tests: how many hover deliveries FrameHover has made, in all windows.
int deliveriesForTesting();

} // namespace FrameHover
