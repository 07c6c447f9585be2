#pragma once

#include <juce_graphics/juce_graphics.h>

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support
{
    /**
        The screen's pixels, read through the system's Xlib (opened at run time, so no test
        program links it). Windows of other processes, such as the web view's WebKit
        window, are seen too, which no JUCE snapshot does.
    */
    class ScreenReader final
    {
    public:
        ScreenReader()
        {
            lib = dlopen ("libX11.so.6", RTLD_LAZY);

            if (lib == nullptr)
                return;

            openDisplay = reinterpret_cast<decltype (openDisplay)> (dlsym (lib, "XOpenDisplay"));
            closeDisplay = reinterpret_cast<decltype (closeDisplay)> (dlsym (lib, "XCloseDisplay"));
            getImage = reinterpret_cast<decltype (getImage)> (dlsym (lib, "XGetImage"));
            rootWindow = reinterpret_cast<decltype (rootWindow)> (dlsym (lib, "XDefaultRootWindow"));

            if (openDisplay != nullptr && closeDisplay != nullptr && getImage != nullptr && rootWindow != nullptr)
                display = openDisplay (nullptr);
        }

        ~ScreenReader()
        {
            if (display != nullptr)
                closeDisplay (display);

            if (lib != nullptr)
                dlclose (lib);
        }

        bool isOpen() const noexcept { return display != nullptr; }

        /** The colour at a point of the screen, as 0xRRGGBB; 0xFFFFFFFF when unreadable. */
        juce::uint32 pixelAt (juce::Point<int> p) const
        {
            if (display == nullptr)
                return 0xFFFFFFFF;

            auto* image = getImage (display, rootWindow (display), p.x, p.y, 1, 1, AllPlanes, ZPixmap);

            if (image == nullptr)
                return 0xFFFFFFFF;

            const auto pixel = (juce::uint32) XGetPixel (image, 0, 0) & 0xFFFFFF;
            XDestroyImage (image);
            return pixel;
        }

        /** An area of the screen as an opaque RGB image; a null image when unreadable. */
        juce::Image grab (juce::Rectangle<int> area) const
        {
            if (display == nullptr || area.isEmpty())
                return {};

            auto* xImage = getImage (display, rootWindow (display), area.getX(), area.getY(),
                                     (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

            if (xImage == nullptr)
                return {};

            juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (xImage, x, y) | 0xFF000000u));

            XDestroyImage (xImage);
            return image;
        }

    private:
        void* lib = nullptr;
        Display* (*openDisplay) (const char*) = nullptr;
        int (*closeDisplay) (Display*) = nullptr;
        XImage* (*getImage) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
        Window (*rootWindow) (Display*) = nullptr;
        Display* display = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScreenReader)
    };
}
