#pragma once

#include "entry/sendhistory.h"
#include "entrykind.h"
#include "helpmenu.h"
#include "viewmenus.h"
#include "windowsettings.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <memory>

class AccountSettings;
class ChatLog;
class ConnectionStatus;
class DesktopNotifier;
class EntryKeys;
class EntrySpelling;
class FindBar;
class GatewayClient;
class LogFile;
class LogZoom;
class MessageAlert;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class StatusLine;
class TrayIcon;
class UserListModel;
class UserListPanel;
class WindowHistory;
class WindowNames;
class WindowChatView;

// The program's one window: the chat log, the entry line with its Send button and the File
// menu. The connection and the handlers of its socket's four events are its owner's
// (GatewayClient); the window builds the controls, shows what the connection does and hands
// the user's commands on. Beside them, each in a class of its own wired here: the view that
// feeds the log, the list of users and the alert (WindowChatView), the layout that grows with
// the window, the View and Settings menus, the find bar, the timestamps and the log file, the
// status line, and the desktop notifications of messages meant for the user; and for names,
// Tab completion, the menu on a name and the ignored users. Its parts are its own; each carries
// an object name (the controls those the program first gave them), by which tests find them.
class frmBot : public QMainWindow
{
    Q_OBJECT

public:
    // Without settings the window keeps its own, those of organization "Quorrel"; without a
    // log folder the log files go to the default profile's (Profile::logDirectory).
    explicit frmBot(AccountSettings *settings = nullptr, const QString &logDirectory = {},
                    QWidget *parent = nullptr);
    ~frmBot() override;

    // The profile the window is of: the caption names any but the default one.
    void setProfileName(const QString &name, bool isDefault);
    // Keeps the history in the file at path (the profile's), and shows its last entries; a
    // window never given one keeps none.
    void openHistory(const QString &path);

    // Appends strTxt (which already ends with CR LF) to the chat log, as an entry of this kind.
    void ShowTxt(const QString &strTxt, const EntryInfo &info = {});
    // The name the gateway assigned last: the connection's own, not a copy.
    QString strName() const;

    void mnuConnect_Click();
    void mnuAccount_Click();
    void mnuExit_Click();
    void cmdSend_Click();

protected:
    // The window's icon comes once its first frame is shown.
    void showEvent(QShowEvent *event) override;
    // The window's place is kept when the frame closes it, as by Exit.
    void closeEvent(QCloseEvent *event) override;
    // The modal box that shows an assigned name; returns once it is closed.
    virtual void execNameBox(const QString &name);
    // Ends the program; called by Exit once the socket is closed.
    virtual void endProgram();
    // Asks the desktop to draw the user's attention to the window.
    virtual void askForAttention();

private:
    // The box that shows a name assigned anew without stopping the chat: one at a time, a
    // further name replacing the text of one that is open.
    void showChangedName(const QString &name);
    // Brings the window up and makes it the active one, as a click on a notification asks.
    void bringToFront();
    void buildControls();
    void buildMenus();
    void wireNotifications();
    void wireAccessibility();
    void whisperTo(const QString &name);
    void wireNames();
    void wireHistory();
    void showConnectionState();

    // The controls, by the names the program first gave them, which are also their object
    // names.
    QPlainTextEdit *txtChat = nullptr;
    QLineEdit *txtSend = nullptr;
    QPushButton *cmdSend = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuConnect = nullptr;
    QAction *mnuSep1 = nullptr;
    QAction *mnuExit = nullptr;

    AccountSettings *m_settings;
    WindowSettings m_windowSettings;
    SendHistory m_history;
    ViewMenus m_menus;
    HelpMenu m_help;
    QAction *m_mnuAccount = nullptr;
    bool m_iconAsked = false;
    UserListPanel *m_fraUsers = nullptr;
    FindBar *m_fraFind = nullptr;
    StatusLine *m_lblStatus = nullptr;
    // Entries shown during one arrival reach the log together, in one edit. A child of the
    // window, but held here, so that it goes before the box it fills.
    std::unique_ptr<ChatLog> m_log;
    LogFile *m_logFile = nullptr;
    QString m_logDirectory;
    WindowHistory *m_historyKept = nullptr;
    LogZoom *m_zoom = nullptr;
    UserListModel *m_users = nullptr;
    MessageAlert *m_alert = nullptr;
    DesktopNotifier *m_notifier = nullptr;
    std::unique_ptr<WindowChatView> m_view;
    GatewayClient *m_client = nullptr;
    ConnectionStatus *m_status = nullptr;
    QPointer<QMessageBox> m_changedName;
    EntryKeys *m_keys = nullptr;
    WindowNames *m_names = nullptr;
    EntrySpelling *m_spelling = nullptr;
    TrayIcon *m_tray = nullptr;
};
