#pragma once

#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <utility>

// Awaits `task`, then calls `then` with the receiver (and the task's result) only if the
// receiver still exists. A started task cannot be cancelled, so this is the one place where a
// controller's coroutine checks its own life after a wait.
template <class Receiver, class T, class Then>
QCoro::Task<> thenOn(Receiver *receiver, QCoro::Task<T> task, Then then)
{
    QPointer<Receiver> guard(receiver);
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        if (guard)
            std::invoke(then, guard.data());
    } else {
        T result = co_await std::move(task);
        if (guard)
            std::invoke(then, guard.data(), std::move(result));
    }
}

// A task that is already done, for an action that has nothing to wait for.
inline QCoro::Task<> doneTask()
{
    co_return;
}
