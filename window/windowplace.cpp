#include "windowplace.h"

#include "windowsettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlace {

void save(const QWidget &window, WindowSettings &settings)
{
    settings.setPlace({window.normalGeometry(), window.isMaximized()});
}

void restore(QWidget &window, const WindowSettings &settings)
{
    const std::optional<WindowSettings::Place> place = settings.place();
    if (!place)
        return;
    // Never smaller than the window allows; the layout's smallest is its designed size.
    const QSize size = place->normal.size().expandedTo(window.minimumSizeHint());
    if (isOnAScreen(place->normal))
        window.setGeometry(QRect(place->normal.topLeft(), size));
    else
        window.resize(size);
    if (place->maximised)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

bool isOnAScreen(const QRect &geometry)
{
    // The strip along the top of the client area, where the frame's title is taken hold of.
    const QRect top(geometry.topLeft(), QSize(std::min(geometry.width(), 100), 20));
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        return screen->availableGeometry().intersected(top) == top;
    });
}

} // namespace WindowPlace
