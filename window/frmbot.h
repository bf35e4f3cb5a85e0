#pragma once

#include "entry/sendhistory.h"
#include "entrykind.h"
#include "helpmenu.h"
#include "sendqueue.h"
#include "viewmenus.h"
#include "windowsettings.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <memory>

class AccountSettings;
class CoreLink;
class EmbeddedSession;
class SessionLink;
class ChatLog;
class ConnectionStatus;
class ConversationTabs;
class DesktopNotifier;
class EntryKeys;
class EntrySpelling;
class FindBar;
class FocusCycle;
class LogZoom;
class MenuKey;
class MessageAlert;
class PresenceFilter;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class StatusLine;
class TrayIcon;
class UserListPanel;
class WindowHistory;
class WindowNames;
class WindowView;

// The program's one window: the chat log, the entry line with its Send button and the File
// menu. What goes on without a screen is its session's (ChatSession): the connection and the
// handlers of its socket's four events, ignore, mention, the log file and the list of who is
// here. The window builds the controls, shows what the session tells it and hands the user's
// commands on. Beside them, each in a class of its own wired here: the view that feeds the log
// and the alert (WindowView), the layout that grows with the window, the View and Settings
// menus, the find bar, the timestamps, the status line, and the desktop notifications of
// messages meant for the user; and for names, Tab completion, the menu on a name and the list
// of ignored users. Its parts are its own; each carries
// an object name (the controls those the program first gave them), by which tests find them.
class frmBot : public QMainWindow
{
    Q_OBJECT

public:
    // Without settings the window keeps its own, those of organization "Quorrel"; without a
    // log folder the log files go to the default profile's (Profile::logDirectory). The
    // session runs in this process, behind the same seam as a core's.
    explicit frmBot(AccountSettings *settings = nullptr, const QString &logDirectory = {},
                    QWidget *parent = nullptr);
    // A window of a session that a core runs, which it attaches to through link (and again by
    // itself after a loss).
    frmBot(AccountSettings *settings, std::unique_ptr<CoreLink> link, QWidget *parent = nullptr);
    ~frmBot() override;

    // The profile the window is of: the caption names any but the default one.
    void setProfileName(const QString &name, bool isDefault);
    // Keeps the history in the file at path (the profile's), and shows its last entries; a
    // window never given one keeps none.
    void openHistory(const QString &path);
    // Brings the window up, from the tray too, and makes it the active one, as a click on a
    // notification or a later start on the same profile asks.
    void bringToFront();

    // Appends strTxt (which already ends with CR LF) to the chat log, as an entry of this kind.
    void ShowTxt(const QString &strTxt, const EntryInfo &info = {});
    // The name the gateway assigned last: the connection's own, not a copy.
    QString strName() const;

    void mnuConnect_Click();
    void mnuAccount_Click();
    void mnuExit_Click();
    void cmdSend_Click();
    // File > Stop the Core, of a window attached to one: asks first, then ends the core.
    void mnuStopCore_Click();
    // --connect: File > Connect at start; attached to a core, once attached, unless the core's
    // session is connected already.
    void connectAtStart();

protected:
    // The window's icon comes once its first frame is shown.
    void showEvent(QShowEvent *event) override;
    // The window's place is kept when the frame closes it, as by Exit.
    void closeEvent(QCloseEvent *event) override;
    // Opens the modal box that shows a name the gateway assigned after the user's own Connect,
    // and returns at once; nameBoxClosed() once the user has closed it. Until then the log
    // shows nothing that came after the name.
    virtual void showNameBox(const QString &name);
    void nameBoxClosed();
    // Ends the program; called by Exit once the socket is closed.
    virtual void endProgram();

private:
    // The box that shows a name assigned anew without stopping the chat: one at a time, a
    // further name replacing the text of one that is open.
    void showChangedName(const QString &name);
    void buildControls();
    void buildMenus();
    void wireNotifications();
    void wireAccessibility();
    void whisperTo(const QString &name);
    void wireNames();
    void wireHistory(PresenceFilter &presence);
    void wireTabs();
    // A partner's log gets what the channel's has: the keys, the menu on names, the zoom.
    void wireLog(ChatLog &log);
    void showConnectionState();
    void answerSend(const SendQueue::Added &added);
    void setUp();
    void wireCore();
    // Attached to a core: the last entry shown, for the next start of the window.
    void keepSeenUpTo();
    // Asks whether to stop the core; overridden by tests, which answer themselves.
    virtual bool confirmStopCore();
    void changeEvent(QEvent *event) override;
    // Asks the user for the account's password, which the core has no keychain to give; none
    // when the user cancels. Overridden by tests, which answer themselves.
    virtual std::optional<QString> askCorePassword();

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
    QAction *m_mnuStopCore = nullptr;
    bool m_connectWhenAttached = false;
    bool m_firstFrameAsked = false;
    UserListPanel *m_fraUsers = nullptr;
    FindBar *m_fraFind = nullptr;
    StatusLine *m_lblStatus = nullptr;
    // Entries shown during one arrival reach the log together, in one edit. A child of the
    // window, but held here, so that it goes before the box it fills.
    std::unique_ptr<ChatLog> m_log;
    // The tabs of the conversations, with the partners' logs; they go before the boxes too.
    std::unique_ptr<ConversationTabs> m_tabs;
    LogZoom *m_zoom = nullptr;
    MessageAlert *m_alert = nullptr;
    DesktopNotifier *m_notifier = nullptr;
    std::unique_ptr<WindowView> m_view;
    // The chat the window shows, behind the seam: everything that goes on without a screen,
    // in this process (m_embedded) or in a core (m_core).
    SessionLink *m_session = nullptr;
    EmbeddedSession *m_embedded = nullptr;
    std::unique_ptr<CoreLink> m_core;
    // What the entry line held when it was sent, until the session answers, the partner whose
    // tab it was sent from, and whether it went as a whisper to them.
    QString m_sent;
    QString m_sentTo;
    bool m_sentAsWhisper = false;
    FocusCycle *m_areas = nullptr;
    MenuKey *m_menuKey = nullptr;
    ConnectionStatus *m_status = nullptr;
    QPointer<QMessageBox> m_changedName;
    EntryKeys *m_keys = nullptr;
    WindowNames *m_names = nullptr;
    EntrySpelling *m_spelling = nullptr;
    TrayIcon *m_tray = nullptr;
    WindowHistory *m_historyKept = nullptr;
};
