// Xlib's declarations and JUCE's X11 window system are only visible with this set; it is
// kept to this one file so that X11's macros (None, Bool, Status, ...) stay out of the rest.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedXEventDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's own hook for running the callback registered for a descriptor, which plug-in
// hosts use; the program's loop has no other way in.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <dlfcn.h>

namespace
{
    ::Display* getOpenDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr && windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
    }

    using AfterFunction = int (*) (::Display*);
    using SetAfterFunction = AfterFunction (*) (::Display*, AfterFunction);
    using QueueLength = int (*) (::Display*);
}

/** Xlib's after function is one plain function per display: it reaches the dispatcher
    through this one instance. JUCE loads Xlib at run time, so its two entry points are
    looked up in the library JUCE already opened. */
struct QueuedXEventDispatcher::Hook
{
    explicit Hook (QueuedXEventDispatcher& ownerToUse, ::Display* displayToUse)
        : owner (ownerToUse), display (displayToUse)
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

        if (library == nullptr)
            return;

        setAfterFunction = reinterpret_cast<SetAfterFunction> (dlsym (library, "XSetAfterFunction"));
        queueLength = reinterpret_cast<QueueLength> (dlsym (library, "XQLength"));

        if (setAfterFunction == nullptr || queueLength == nullptr)
            return;

        current.store (this);
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        previous = setAfterFunction (display, afterRequest);
        installed = true;
    }

    ~Hook()
    {
        if (installed)
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            setAfterFunction (display, previous);
        }

        current.store (nullptr);

        if (library != nullptr)
            dlclose (library);
    }

    static int afterRequest (::Display* d)
    {
        auto* self = current.load();

        if (self == nullptr)
            return 0;

        const auto result = self->previous != nullptr ? self->previous (d) : 0;

        // One message at a time: further events join the dispatch it will run.
        if (d == self->display && self->queueLength (d) > 0 && ! self->posted.exchange (true))
            juce::MessageManager::callAsync ([] {
                if (auto* hook = current.load())
                {
                    hook->posted = false;
                    hook->owner.dispatchQueuedEvents();
                }
            });

        return result;
    }

    QueuedXEventDispatcher& owner;
    ::Display* const display;
    void* library = nullptr;
    SetAfterFunction setAfterFunction = nullptr;
    QueueLength queueLength = nullptr;
    AfterFunction previous = nullptr;
    bool installed = false;
    std::atomic<bool> posted { false };

    static inline std::atomic<Hook*> current { nullptr };
};

QueuedXEventDispatcher::QueuedXEventDispatcher()
{
    if (auto* display = getOpenDisplay())
        hook = std::make_unique<Hook> (*this, display);
}

QueuedXEventDispatcher::~QueuedXEventDispatcher() = default;

void QueuedXEventDispatcher::dispatchQueuedEvents()
{
    auto* display = getOpenDisplay();

    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        // QueuedAlready only counts what Xlib holds: no flush, no read, no round trip.
        if (x11->xEventsQueued (display, QueuedAlready) <= 0)
            return;

        connection = x11->xConnectionNumber (display);
    }

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}
