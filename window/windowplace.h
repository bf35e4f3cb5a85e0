#pragma once

#include <QRect>

class QWidget;
class WindowSettings;

// Where the window was left: its size, its place and whether it was maximised, kept when it
// closes (by Exit or by its frame) and given back before it is next shown. A place on no screen
// of this session is dropped, so the platform places the window, with the size and the
// maximised state kept; the first start leaves everything to the window's own design.
namespace WindowPlace {

// The window's normal geometry (without its frame) and state, into the settings.
void save(const QWidget &window, WindowSettings &settings);
// Gives the window what the settings kept, if anything; call it before the window is shown.
void restore(QWidget &window, const WindowSettings &settings);
// Whether a window of this normal geometry could be seen and taken by its top on some screen.
bool isOnAScreen(const QRect &geometry);

} // namespace WindowPlace
