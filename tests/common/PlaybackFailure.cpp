/*
 * Blocks until an engine call ends by awaiting it in a coroutine that catches only PlaybackError
 * and returns it as a value.
 */
#include "common/PlaybackFailure.h"

namespace {

QCoro::Task<std::optional<PlaybackError>> capture(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const PlaybackError &error) {
        co_return error;
    }
    co_return std::nullopt;
}

} // namespace

std::optional<PlaybackError> playbackFailure(QCoro::Task<> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}
