/*
 * Runs each hand-over and sets the closed flag under one mutex, so they never overlap.
 */
#include "LaunchGate.h"

bool LaunchGate::runIfOpen (const std::function<void()>& handOver)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (closed.load())
        return false;

    handOver();
    return true;
}

void LaunchGate::close()
{
    const std::lock_guard<std::mutex> guard (lock);
    closed = true;
}
