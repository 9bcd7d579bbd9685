// SPDX-License-Identifier: MIT
// How every window and control calls a handler of the game. An exception that
// escapes the handler ends it where it was raised and is reported; the message
// loop and the timers go on.
#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

// The application sets the reporter once, at start-up; until then an escaping
// exception is dropped.
void SetExceptionReporter(void (*report)(const std::exception&));
void ReportException(const std::exception& E);

template <class Handler> void Dispatch(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportException(std::runtime_error(""));
    }
}

// Raises an event, if the game bound a handler to it.
template <class Event, class... Args> void Fire(const Event& event, Args&&... args) noexcept
{
    Dispatch([&] {
        if (event)
            event(std::forward<Args>(args)...);
    });
}
