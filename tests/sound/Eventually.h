// SPDX-License-Identifier: MIT
// Waiting in the sound tests for what the service's thread does in its time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls until `done` holds, and says whether it does. The limit only keeps a
// broken build from hanging: a test decides on `done`, never on the time.
inline bool Eventually(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}
