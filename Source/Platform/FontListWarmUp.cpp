/*
 * Keeps one static thread whose joinable state is the only record of a start not yet waited for.
 */
#include "FontListWarmUp.h"

#include <juce_graphics/juce_graphics.h>

#include <thread>

namespace
{
    // Only the message thread starts and joins it.
    std::thread& getWarmUpThread()
    {
        static std::thread thread;
        return thread;
    }
}

void FontListWarmUp::start (std::function<void()> work)
{
    auto& thread = getWarmUpThread();

    // Assigning over a joinable std::thread calls std::terminate, and so does destroying one at
    // exit, so each accepted start needs its waitUntilReady.
    if (thread.joinable() || work == nullptr)
        return;

    thread = std::thread (std::move (work));
}

void FontListWarmUp::waitUntilReady()
{
    auto& thread = getWarmUpThread();

    if (thread.joinable())
        thread.join();
}

void FontListWarmUp::listInstalledFonts()
{
    juce::Font::findAllTypefaceNames();
}
