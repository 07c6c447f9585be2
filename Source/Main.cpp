#include "FetchwrightApplication.h"

// JUCE's standard entry: sets JUCEApplicationBase::createInstance, initialises the GUI
// layer, runs the application object and its message loop, then shuts everything down.
START_JUCE_APPLICATION (FetchwrightApplication)
