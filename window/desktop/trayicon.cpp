/*
 * Keeps three things in step: whether a tray exists, whether the icon shows in it, and whether the
 * window is hidden there. start(), setAvailability(), the bus watcher and the timer all lead to
 * check(), which touches the icon only when the answer differs from m_wasAvailable. The icon is
 * built when a tray is first found, so the unread flag may be set before there is an icon to mark.
 * hideWindow() and bringUp() are a pair around m_hiddenHere, the timer and the application's
 * quit-on-last-window setting.
 */
#include "desktop/trayicon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The icon with a dot at its top right corner, for what is unread: amber, ringed in white so
// that it stands out on a dark panel as on a light one.
QIcon marked(const QIcon &plain)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap = plain.pixmap(size, size);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At size 32, d is 16: the dot fills x 16 to 32 and y 0 to 16, and its ring is 2 wide.
        const qreal d = size * 0.5;
        const QRectF dot(size - d, 0, d, d);
        painter.setBrush(QColor::fromHsl(40, 240, 120));
        painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
        // A pen is centred on the outline it draws, so the half pixel inset keeps a ring 1 wide
        // inside the pixmap.
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon quorrelIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(u":/icons/%1x%1/quorrel.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace

TrayIcon::TrayIcon(QWidget &window, QAction &connectItem, QAction &exitItem)
    : QObject(&window), m_window(window),
      m_available([] { return QSystemTrayIcon::isSystemTrayAvailable(); })
{
    m_menu = new QMenu(&window);
    m_menu->setObjectName(u"trayMenu"_s);
    m_connect = m_menu->addAction(connectItem.text());
    m_menu->addSeparator();
    m_exit = m_menu->addAction(exitItem.text());
    // The File menu's caption tells what a click does; the tray's item says the same.
    connect(&connectItem, &QAction::changed, m_connect,
            [this, &connectItem] { m_connect->setText(connectItem.text()); });
    connect(m_connect, &QAction::triggered, &connectItem, &QAction::trigger);
    connect(m_exit, &QAction::triggered, &exitItem, &QAction::trigger);

    m_watch.setInterval(checkMsec);
    connect(&m_watch, &QTimer::timeout, this, &TrayIcon::check);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::start()
{
    if (m_started)
        return;
    m_started = true;
    // A StatusNotifierItem tray is a service on the session bus; its leaving is heard at once.
    if (QDBusConnection bus = QDBusConnection::sessionBus(); bus.isConnected()) {
        m_service = new QDBusServiceWatcher(u"org.kde.StatusNotifierWatcher"_s, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_service, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayIcon::check);
    }
    // Unless an earlier check() found a tray, m_wasAvailable is still false, so a tray found here
    // counts as one that came: the icon is shown and availabilityChanged(true) goes out.
    check();
}

void TrayIcon::setAvailability(std::function<bool()> available)
{
    m_available = std::move(available);
    check();
}

void TrayIcon::showIcon()
{
    // Built once, then only shown and hidden. Messages that came before there was a tray are
    // marked from the start; m_marked stays null until markUnread() needs it.
    if (!m_icon) {
        m_plain = quorrelIcon();
        m_icon = new QSystemTrayIcon(m_unread ? marked(m_plain) : m_plain, this);
        m_icon->setToolTip(u"Quorrel"_s);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // The other reasons, such as Context and MiddleClick, do not move the window.
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick)
                        toggleWindow();
                });
    }
    m_icon->show();
}

void TrayIcon::markUnread()
{
    if (m_unread)
        return;
    m_unread = true;
    if (m_icon) {
        if (m_marked.isNull())
            m_marked = marked(m_plain);
        m_icon->setIcon(m_marked);
        m_icon->setToolTip(tr("Quorrel: unread messages for you"));
    }
}

void TrayIcon::clearUnread()
{
    if (!m_unread)
        return;
    m_unread = false;
    if (m_icon) {
        m_icon->setIcon(m_plain);
        m_icon->setToolTip(u"Quorrel"_s);
    }
}

void TrayIcon::toggleWindow()
{
    if (m_window.isVisible() && !m_window.isMinimized() && m_window.isActiveWindow())
        hideWindow();
    else
        bringUp();
}

bool TrayIcon::hideWindow()
{
    // Asks afresh instead of relying on m_wasAvailable: the tray may have gone since the last
    // check, and a window hidden then would have no icon to bring it back.
    if (!isAvailable())
        return false;
    // The tray's menu, the only window while this one is hidden, must not end the program
    // when it closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_window.hide();
    m_hiddenHere = true;
    m_watch.start();
    return true;
}

void TrayIcon::bringUp()
{
    m_watch.stop();
    // The quit setting is put back only if hideWindow() changed it; bringUp() also serves a window
    // that was never hidden here.
    if (m_hiddenHere)
        QGuiApplication::setQuitOnLastWindowClosed(true);
    m_hiddenHere = false;
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    if (m_window.isMinimized())
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void TrayIcon::check()
{
    const bool available = isAvailable();
    if (available != m_wasAvailable) {
        m_wasAvailable = available;
        if (available)
            showIcon();
        else if (m_icon)
            m_icon->hide();
        emit availabilityChanged(available);
    }
    // Stands outside the test for a change: if hideWindow() saw a tray that check() never did, its
    // going is no change here, yet the window must come back.
    if (!available && m_hiddenHere && m_window.isHidden())
        bringUp();
}
