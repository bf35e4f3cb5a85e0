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
class ChatView;
class ConnectionStatus;
class DesktopNotifier;
class EntryKeys;
class FindBar;
class GatewayClient;
class IgnoreList;
class LogFile;
class LogZoom;
class MessageAlert;
class NameMenu;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class StatusLine;
class UserListModel;
class UserListPanel;
class WindowNames;
class Winsock;
class WindowChatView;

// The program's one window: the chat log, the entry line with its Send button, the File menu,
// and the handlers of the socket control's four events. The connection itself is its owner's
// (GatewayClient); the window builds the controls, shows what the connection does and hands
// the user's commands on. Beside them, each in a class of its own wired here: the view that
// feeds the log, the list of users and the alert (WindowChatView), the layout that grows with
// the window, the View and Settings menus, the find bar, the timestamps and the log file, the
// status line, and the desktop notifications of messages meant for the user; and for names,
// Tab completion, the menu on a name and the ignored users.
class frmBot : public QMainWindow
{
    Q_OBJECT

public:
    // Without settings the window keeps its own, those of organization "Quorrel".
    explicit frmBot(AccountSettings *settings = nullptr, QWidget *parent = nullptr);
    ~frmBot() override;

    // The profile the window is of: the caption names any but the default one.
    void setProfileName(const QString &name, bool isDefault);

    // Appends strTxt (which already ends with CR LF) to the chat log, as an entry of this kind.
    void ShowTxt(const QString &strTxt, const EntryInfo &info = {});
    // The chat log as text, each line break read as the CR LF that made it.
    QString logText() const;

    AccountSettings &settings() const { return *m_settings; }
    GatewayClient &client() const { return *m_client; }
    // The socket control, which the connection's owner holds.
    ::Winsock &socket() const;
    // What the receive path shows through.
    ChatView &chatView() const;
    UserListModel &users() const { return *m_users; }
    LogFile &logFile() const { return *m_logFile; }
    const ViewMenus &menus() const { return m_menus; }
    const HelpMenu &helpMenu() const { return m_help; }
    QAction *accountAction() const { return m_mnuAccount; }
    UserListPanel *userPanel() const { return m_fraUsers; }
    FindBar *findBar() const { return m_fraFind; }
    ChatLog &chatLog() const { return *m_log; }
    LogZoom &zoom() const { return *m_zoom; }
    StatusLine *statusLine() const { return m_lblStatus; }
    DesktopNotifier *notifier() const { return m_notifier; }
    IgnoreList &ignoreList() const;
    NameMenu &nameMenu() const;

    void mnuConnect_Click();
    void mnuAccount_Click();
    void mnuExit_Click();
    void cmdSend_Click();

    void Winsock_Connect();
    void Winsock_DataArrival(qint64 bytesTotal);
    void Winsock_Close();
    void Winsock_Error(int Number, const QString &Description);

    // The name the gateway assigned last, as the connection's owner keeps it.
    QString strName;

    QPlainTextEdit *txtChat;
    QLineEdit *txtSend;
    QPushButton *cmdSend;
    QMenu *mnuFile;
    QAction *mnuConnect;
    QAction *mnuSep1;
    QAction *mnuExit;

protected:
    // The window's icon comes once its first frame is shown.
    void showEvent(QShowEvent *event) override;
    // The window's place is kept when the frame closes it, as by Exit.
    void closeEvent(QCloseEvent *event) override;
    // The modal box that shows an assigned name; returns once it is closed.
    virtual void execNameBox(const QString &name);
    // The box that shows a name assigned anew without stopping the chat: one at a time, a
    // further name replacing the text of one that is open.
    void showChangedName(const QString &name);
    // Ends the program; called by Exit once the socket is closed.
    virtual void endProgram();
    // Asks the desktop to draw the user's attention to the window.
    virtual void askForAttention();
    // Brings the window up and makes it the active one, as a click on a notification asks.
    void bringToFront();

private:
    void buildControls();
    void buildMenus();
    void wireNotifications();
    void wireAccessibility();
    void whisperTo(const QString &name);
    void wireNames();
    void showConnectionState();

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
    // Entries shown during one arrival reach the log together, in one edit.
    std::unique_ptr<ChatLog> m_log;
    LogFile *m_logFile = nullptr;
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
};
