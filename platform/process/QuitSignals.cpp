#include "process/QuitSignals.h"

#include <QSocketNotifier>

#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's end the handler writes to; -1 while no object routes the signals.
std::atomic<int> writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

// Only what is safe inside a handler: the routed signals back to their default action, so that a
// program whose event loop no longer turns (hung, or busy for long) still ends at the next one;
// one non-blocking write (a full pipe already holds a request to quit); and errno left as the
// interrupted code had it.
void onSignal(int number)
{
    const int savedErrno = errno;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (const int routed : QuitSignals::routed) {
        struct sigaction current = {};
        if (::sigaction(routed, nullptr, &current) == 0 && current.sa_handler == onSignal)
            ::sigaction(routed, &fallback, nullptr);
    }
    const int fd = writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    if (writeEnd.load() >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    writeEnd.store(m_writeEnd);
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPending);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls carry on: the program's other threads never see EINTR because of it.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < routed.size(); ++i) {
        struct sigaction &previous = m_previous[i];
        if (::sigaction(routed[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        m_replaced[i] = ::sigaction(routed[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals()
{
    for (size_t i = 0; i < routed.size(); ++i) {
        if (m_replaced[i])
            ::sigaction(routed[i], &m_previous[i], nullptr);
    }
    if (m_writeEnd >= 0) {
        writeEnd.store(-1);
        ::close(m_writeEnd);
        ::close(m_readEnd);
    }
}

void QuitSignals::readPending()
{
    unsigned char numbers[16];
    ssize_t count;
    while ((count = ::read(m_readEnd, numbers, sizeof numbers)) > 0 || (count < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(numbers[i]);
    }
}
