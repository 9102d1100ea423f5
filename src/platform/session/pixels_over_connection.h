#pragma once

namespace zl::platform {

// Has Qt's X11 platform send painted pixels to the display server over the display connection rather than
// through shared memory. With shared memory, Qt waits for an answer from the server before it paints again over
// an area the server may still be reading: a round trip, two wake-ups of the program, each time a timer repaints
// the same small area (the statistics values, the graph, the tray picture). Over the connection the pixels of
// such an area are a few kilobytes and need no wait. Made before the application object; the setting leaves the
// environment once the application has connected, so programs started from here keep their own default, and a
// setting of the user's own stands.
class PixelsOverConnection {
public:
    PixelsOverConnection();
    // Call once the application object exists.
    void connected();

private:
    bool m_ours = false;
};

} // namespace zl::platform
