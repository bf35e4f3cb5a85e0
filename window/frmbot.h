#pragma once

#include "chatview.h"
#include "sendhistory.h"
#include "sendqueue.h"
#include "viewmenus.h"
#include "windowsettings.h"
#include "winsock.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class AccountSettings;
class ConnectionStatus;
class LoginHold;
class ChatLog;
class FindBar;
class LogFile;
class MessageAlert;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class ReconnectPolicy;
class StatusLine;
class UserListModel;
class UserListPanel;

// The program's one window: the chat log, the entry line with its Send button, the File menu,
// and the socket control with its four event handlers. Beside them, each in a class of its own
// wired here: the layout that grows with the window, the View and Settings menus, the list of
// users, the find bar, the timestamps and the log file, and the alert when a message may be
// meant for the user.
class frmBot : public QMainWindow, public ChatView, public ViewMenus
{
    Q_OBJECT

public:
    // Without settings the window keeps its own, those of organization "Quorrel".
    explicit frmBot(AccountSettings *settings = nullptr, QWidget *parent = nullptr);
    ~frmBot() override;

    // ChatView
    void ShowTxt(const QString &strTxt) override;
    QString name() const override { return strName; }
    void setName(const QString &name) override;
    void channelJoined(QStringView channel) override;
    // Brings the log up to date first, so the box never hides entries that came before it.
    void ShowNameBox(const QString &name) final;
    // The entries of one arrival reach the log in one edit, and in one more after a name box.
    void beginArrival() override;
    void endArrival() override;
    void userPresent(QStringView user, QStringView product) override;
    void userJoined(QStringView user, QStringView product) override;
    void userLeft(QStringView user) override;
    // Goes to the alert, which may ask for the user's attention (MessageAlert).
    void messageReceived(Message kind, QStringView user, QStringView text) override;

    // The chat log as text, each line break read as the CR LF that made it.
    QString logText() const;

    AccountSettings &settings() const { return *m_settings; }
    // The lines typed and not yet sent, paced for the gateway.
    SendQueue &sendQueue() { return m_sendQueue; }
    // When the next connection is made after one was lost.
    ReconnectPolicy &reconnectPolicy() const { return *m_reconnect; }
    UserListModel &users() const { return *m_users; }
    LogFile &logFile() const { return *m_logFile; }

    void mnuConnect_Click();
    void mnuAccount_Click();
    void mnuExit_Click();
    void cmdSend_Click();

    void Winsock_Connect();
    void Winsock_DataArrival(qint64 bytesTotal);
    void Winsock_Close();
    void Winsock_Error(int Number, const QString &Description);

    QString strName;

    QPlainTextEdit *txtChat;
    QLineEdit *txtSend;
    QPushButton *cmdSend;
    QMenu *mnuFile;
    QAction *mnuConnect;
    QAction *mnuAccount;
    QAction *mnuSep1;
    QAction *mnuExit;
    UserListPanel *fraUsers;
    FindBar *fraFind;
    StatusLine *lblStatus;
    ::Winsock Winsock;

protected:
    // The modal box that shows an assigned name; returns once it is closed.
    virtual void execNameBox(const QString &name);
    // Ends the program; called by Exit once the socket is closed.
    virtual void endProgram();
    // Asks the desktop to draw the user's attention to the window.
    virtual void askForAttention();

private:
    void sendLine(const QString &line, bool command);
    void reportUnsent(const QStringList &lines);
    void connectToGateway();
    // After the connection ended other than by the user, which had been up for upMsec: a new
    // one follows by itself while the user wants to be connected.
    void reconnectAfter(qint64 upMsec);
    void keychainGaveUp(int waitedMsec);
    // The connection ended other than by the user, for this reason: shown in the log, the
    // socket closed, what waited to be sent shown as not sent, a new connection after a wait.
    void connectionLost(const QString &reason);
    // The connection is closed, by either end: nobody is in a channel any more.
    void connectionEnded();
    void whisperTo(const QString &name);

    AccountSettings *m_settings;
    WindowSettings m_windowSettings;
    ConnectionStatus *m_status;
    ReconnectPolicy *m_reconnect;
    LoginHold *m_login;
    SendHistory m_history;
    SendQueue m_sendQueue;
    // Entries shown during one arrival reach the log together, in one edit.
    std::unique_ptr<ChatLog> m_log;
    LogFile *m_logFile;
    UserListModel *m_users;
    MessageAlert *m_alert;
    bool m_inArrival = false;
};
