#pragma once

#include "chatview.h"
#include "sendhistory.h"
#include "sendqueue.h"
#include "winsock.h"

#include <QMainWindow>
#include <QString>

class AccountSettings;
class ConnectionStatus;
class LoginHold;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class ReconnectPolicy;
class StatusLine;

// The program's one window: the chat log, the entry line with its Send button, the File menu,
// and the socket control with its four event handlers.
class frmBot : public QMainWindow, public ChatView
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

    // The chat log as text, each line break read as the CR LF that made it.
    QString logText() const;

    AccountSettings &settings() const { return *m_settings; }
    // The lines typed and not yet sent, paced for the gateway.
    SendQueue &sendQueue() { return m_sendQueue; }
    // When the next connection is made after one was lost.
    ReconnectPolicy &reconnectPolicy() const { return *m_reconnect; }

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
    StatusLine *lblStatus;
    ::Winsock Winsock;

protected:
    // The modal box that shows an assigned name; returns once it is closed.
    virtual void execNameBox(const QString &name);
    // Ends the program; called by Exit once the socket is closed.
    virtual void endProgram();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void flushLog();
    void sendLine(const QString &line, bool command);
    void reportUnsent(const QStringList &lines);
    void connectToGateway();
    // After the connection ended other than by the user, which had been up for upMsec: a new
    // one follows by itself while the user wants to be connected.
    void reconnectAfter(qint64 upMsec);
    void keychainGaveUp(int waitedMsec);

    AccountSettings *m_settings;
    ConnectionStatus *m_status;
    ReconnectPolicy *m_reconnect;
    LoginHold *m_login;
    SendHistory m_history;
    SendQueue m_sendQueue;
    // Entries shown during one arrival reach the log together, in one edit.
    QString m_pending;
    bool m_flushDue = false;
    bool m_inArrival = false;
};
