#include "Install/ToggleStateMirror.h"
#include "switches/TvoRockerSwitch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using testing_support::pumpUntil;

TEST (ToggleStateMirror, FollowsEveryChangeOfTheSwitch)
{
    auto rocker = std::make_unique<TvoRockerSwitch> ("btn_InstallAfterDownload");
    rocker->setToggleState (true, juce::dontSendNotification);

    ToggleStateMirror mirror;
    mirror.follow (rocker.get());
    EXPECT_TRUE (mirror.get()) << "taken over at once";

    // A change made without notification, as the program makes it.
    rocker->setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (pumpUntil ([&] { return ! mirror.get(); }, 2000));

    // A click, as the user makes it.
    rocker->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return mirror.get(); }, 2000));

    // refresh() needs no message loop.
    rocker->setToggleState (false, juce::dontSendNotification);
    mirror.refresh();
    EXPECT_FALSE (mirror.get());

    // Another thread sees the state the message thread set.
    bool seen = true;
    std::thread reader ([&] { seen = mirror.get(); });
    reader.join();
    EXPECT_FALSE (seen);

    // The switch going away leaves the last state.
    rocker.reset();
    mirror.refresh();
    testing_support::pump (50);
    EXPECT_FALSE (mirror.get());
}

TEST (ToggleStateMirror, StopsFollowingWhenToldTo)
{
    juce::ToggleButton button;
    button.setToggleState (true, juce::dontSendNotification);

    ToggleStateMirror mirror;
    mirror.follow (&button);
    mirror.follow (nullptr);

    button.setToggleState (false, juce::dontSendNotification);
    testing_support::pump (50);
    EXPECT_TRUE (mirror.get());
    EXPECT_FALSE (button.getToggleState()) << "letting go does not touch the button";
}
