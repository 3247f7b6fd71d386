// Waits for what a test needs while the window goes on answering events.
#pragma once

#include <QTest>

#include <chrono>

// Processes events until done() holds, for at most a minute; false if it never did.
template <class Done>
bool WaitFor(Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QTest::qWait(5);
    }
    return true;
}
