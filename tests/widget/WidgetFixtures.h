#pragma once

#include "Entry.h"
#include "Provider.h"

#include <QCoro/QCoroTask>

#include <atomic>
#include <optional>

// Runs this test program again inside a D-Bus session of its own (dbus-run-session), unless it
// already is in one: a fake desktop portal must not answer other tests' applications.
void runOnABusOfItsOwn(int argc, char **argv);

// A snapshot of a 200-second track as the application stores it.
NowPlaying sampleSnapshot(bool playing, double position = 83, double at = 1'000'000);

// Runs a task to its end on this thread's event loop.
template<typename T>
T finish(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// A provider over a given snapshot, clock and cover, with no file or network behind it. A
// request still under way when the sources go (one a later reload overtook) finds nothing: it
// never reaches into the next test's memory.
struct FakeSources {
    std::optional<NowPlaying> state;
    double now = 1'000'000;
    QImage cover;
    double coverTakes = 0;   // seconds the cover download moves the clock on
    int coverFetches = 0;
    std::atomic<bool> writerRunning = true;   // what the check of a snapshot's writer answers (asked off the thread)

    FakeSources() = default;
    FakeSources(const FakeSources &) = delete;
    FakeSources &operator=(const FakeSources &) = delete;
    // Waits for the reads under way on the worker pool.
    ~FakeSources();

    std::shared_ptr<Provider> provider();

private:
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
