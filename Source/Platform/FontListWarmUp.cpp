/*
 * Runs one piece of work on a background thread and lets callers block until it ends; start and
 * waitUntilReady share a single mutex-guarded thread object.
 */
#include "FontListWarmUp.h"

#include <mutex>
#include <thread>

namespace
{
    struct WarmUp
    {
        std::mutex lock;
        std::thread thread;
    };

    WarmUp& getWarmUp()
    {
        static WarmUp warmUp;
        return warmUp;
    }
}

void FontListWarmUp::start (std::function<void()> work)
{
    auto& warmUp = getWarmUp();
    const std::lock_guard<std::mutex> guard (warmUp.lock);

    // A std::thread stays joinable after its work ends, until joined, and assigning over a
    // joinable one terminates the program.
    if (warmUp.thread.joinable() || work == nullptr)
        return;

    warmUp.thread = std::thread (std::move (work));
}

void FontListWarmUp::waitUntilReady()
{
    auto& warmUp = getWarmUp();

    // Held while joining, so that a second caller also waits for the end.
    const std::lock_guard<std::mutex> guard (warmUp.lock);

    if (warmUp.thread.joinable())
        warmUp.thread.join();
}

void FontListWarmUp::listInstalledFonts()
{
    juce::Font::findAllTypefaceNames();
}

juce::Typeface::Ptr FontListWarmUp::WaitingLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    waitUntilReady();
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
