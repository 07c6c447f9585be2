/*
 * Looks at another process's windows through a separate X connection: it finds a window by process
 * id, reads its title, properties and pixels, and asks it to close. The search walks the window
 * tree from the root and accepts a window that carries the wanted pid and is viewable. The other
 * methods take the window found that way. X errors are swallowed for the whole process, so failed
 * requests show up as 0, an empty string or an empty vector, which callers must check.
 */
#pragma once

#include "TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

/** A connection to the X display, for looking at the program's windows from outside. */
class XDisplay final
{
public:
    // XOpenDisplay gives null when no server answers, and the other methods pass the pointer
    // straight to Xlib, so check get() first. Xlib's default error handler would end the test
    // process.
    XDisplay() : display (XOpenDisplay (nullptr))
    {
        // Windows of other programs may go away while the tree is searched.
        XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    }
    ~XDisplay() { if (display != nullptr) XCloseDisplay (display); }

    ::Display* get() const noexcept { return display; }

    Atom atom (const char* name) const { return XInternAtom (display, name, False); }

    /** The visible client window whose _NET_WM_PID is the given process. */
    Window findWindowOf (pid_t pid, int timeoutMs) const
    {
        // The tree is searched afresh every 50 ms, since the window may be created or mapped late.
        // A timeout of 0 returns 0 without a single search.
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
             juce::Time::getMillisecondCounter() < end;
             juce::Thread::sleep (50))
        {
            if (auto w = search (DefaultRootWindow (display), pid))
                return w;
        }

        return 0;
    }

    juce::String title (Window w) const
    {
        XTextProperty property {};
        juce::String result;

        if (XGetWMName (display, w, &property) != 0 && property.value != nullptr)
        {
            // The length comes from nitems. The buffer belongs to Xlib and must go back through
            // XFree once it is copied.
            result = juce::String::fromUTF8 (reinterpret_cast<const char*> (property.value), (int) property.nitems);
            XFree (property.value);
        }

        return result;
    }

    std::vector<long> cardinals (Window w, const char* property) const
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        std::vector<long> result;

        // Reads at most 64 items of 32 bits, whatever the property's type.
        if (XGetWindowProperty (display, w, atom (property), 0, 64, False, AnyPropertyType,
                                &type, &format, &count, &remaining, &data) == Success && data != nullptr)
        {
            // Xlib delivers format 32 items as an array of long, even where long has 64 bits,
            // hence the cast.
            if (format == 32)
                result.assign (reinterpret_cast<long*> (data), reinterpret_cast<long*> (data) + count);

            XFree (data);
        }

        return result;
    }

    /** The window's pixels as 0xRRGGBB values, row by row. */
    std::vector<juce::uint32> grab (Window w, int width, int height) const
    {
        std::vector<juce::uint32> pixels;

        // XGetImage fails if the window is not viewable or the rectangle reaches outside it. The
        // result is then empty, so callers compare its size with width * height.
        if (auto* image = XGetImage (display, w, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
        {
            pixels.reserve ((size_t) (width * height));

            // The mask drops whatever lies above the 24 colour bits, so pixels compare equal to
            // plain 0xRRGGBB constants.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels.push_back ((juce::uint32) XGetPixel (image, x, y) & 0xFFFFFF);

            XDestroyImage (image);
        }

        return pixels;
    }

    void askToClose (Window w) const
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = atom ("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) atom ("WM_DELETE_WINDOW");
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the message goes to the client that created the window, as a
        // window manager's close request does.
        XSendEvent (display, w, False, NoEventMask, &event);
        // Without the flush the event could stay in Xlib's output buffer while the test waits for
        // the program to exit.
        XFlush (display);
    }

private:
    Window search (Window w, pid_t pid) const
    {
        // The pid alone is not enough: a window that is not mapped yet would fail later calls such
        // as grab.
        if (propertyPid (w) == pid && isViewable (w))
            return w;

        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, w, &root, &parent, &children, &count) != 0)
        {
            // Depth first, stopping at the first match. The list of children is freed after the
            // recursion has finished with it.
            for (unsigned int i = 0; i < count && found == 0; ++i)
                found = search (children[i], pid);

            if (children != nullptr)
                XFree (children);
        }

        return found;
    }

    long propertyPid (Window w) const
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        // -1 stands for a window without a pid, so it cannot match a pid of 0 from a program that
        // failed to start.
        long result = -1;

        if (XGetWindowProperty (display, w, atom ("_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                                &type, &format, &count, &remaining, &data) == Success && data != nullptr)
        {
            // A property that exists but is empty still yields a buffer, so the count decides
            // whether there is a value to read.
            if (count == 1)
                result = *reinterpret_cast<long*> (data);

            XFree (data);
        }

        return result;
    }

    bool isViewable (Window w) const
    {
        // IsViewable means that the window and its ancestors are mapped, which is stricter than
        // the window being mapped itself.
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, w, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    ::Display* display;
};
