#pragma once

// Running a coroutine to its end from a test and keeping what it ended with. QCoro::waitFor hangs
// for ever when the task throws, so every exception is caught here and kept.

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/KeychainError.h"

template<class T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
    std::optional<qint32> status;   // the KeychainError's, when the task ended with one

    template<class E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }

    void keep(std::exception_ptr thrown)
    {
        error = thrown;
        if (const auto keychain = errorAs<KeychainError>())
            status = keychain->status;
    }
};

template<class T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.keep(std::current_exception());
    }
    co_return outcome;
}

// A task without a result: the value is true once it has ended without an exception.
inline QCoro::Task<Outcome<bool>> captureVoid(QCoro::Task<> task)
{
    Outcome<bool> outcome;
    try {
        co_await std::move(task);
        outcome.value = true;
    } catch (...) {
        outcome.keep(std::current_exception());
    }
    co_return outcome;
}

template<class T>
Outcome<T> run(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

inline Outcome<bool> run(QCoro::Task<> task)
{
    return QCoro::waitFor(captureVoid(std::move(task)));
}
