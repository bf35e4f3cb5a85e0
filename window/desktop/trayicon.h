#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;
class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// Quorrel's icon in the desktop's tray (QSystemTrayIcon, which Qt shows as a StatusNotifierItem
// where the desktop has one). A click on it brings the window up, or hides it while it is the
// active one; its menu has the window's Connect or Disconnect, as the File menu reads, and
// Exit. Unread whispers and lines that name the user mark it until the window is active again.
//
// Whether a tray is there is asked of the desktop (or of a test's stand-in): when it goes away
// while the window is hidden, the window comes back, since nothing else could bring it up. That
// is looked for when the tray's service leaves the session bus, and every few seconds while the
// window is hidden. The desktop is first asked at start(), which the window calls once its
// first frame is shown: the question and the icon's registration are round trips on the bus.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // connect and exit are the window's own items, which the tray's menu follows.
    TrayIcon(QWidget &window, QAction &connect, QAction &exit);
    ~TrayIcon() override;

    // Listens for the tray's service and shows the icon if there is a tray. Only the first call
    // counts.
    void start();
    // Asks whether there is a tray: by default QSystemTrayIcon::isSystemTrayAvailable.
    void setAvailability(std::function<bool()> available);
    bool isAvailable() const { return m_available(); }

    // Marks the icon for a message meant for the user, until clearUnread.
    void markUnread();
    void clearUnread();
    bool hasUnread() const { return m_unread; }
    bool isWindowHidden() const { return m_hiddenHere; }

    // What a click on the icon does: the window up, or hidden when it is up and active.
    void toggleWindow();
    // Brings the window up, from the tray where it was hidden, and makes it the active one.
    void bringUp();
    // Hides the window into the tray; false (and the window left) without a tray.
    bool hideWindow();

    // Looks whether the tray is still there, and brings a hidden window back if not.
    void check();

    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }
    QAction *connectItem() const { return m_connect; }
    QAction *exitItem() const { return m_exit; }

    // How often a hidden window looks whether the tray is still there.
    static constexpr int checkMsec = 3000;

signals:
    // The tray came or went.
    void availabilityChanged(bool available);

private:
    void showIcon();

    QWidget &m_window;
    std::function<bool()> m_available;
    bool m_wasAvailable = false;
    bool m_started = false;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_connect = nullptr;
    QAction *m_exit = nullptr;
    QIcon m_plain;
    QIcon m_marked;
    bool m_unread = false;
    // The window is hidden into the tray.
    bool m_hiddenHere = false;
    QTimer m_watch;
    QDBusServiceWatcher *m_service = nullptr;
};
