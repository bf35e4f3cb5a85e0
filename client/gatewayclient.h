#pragma once

#include "chatview.h"
#include "sendqueue.h"
#include "winsock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class AccountSettings;
class LoginHold;
class ReconnectPolicy;

// The connection's life, from the user's Connect to the user's Disconnect: the socket control,
// the login (held while the keychain has yet to answer), the typed lines paced on their way
// out, the wait before a lost connection is made again, the name the gateway assigned and the
// channel. Its state is one value, told by stateChanged; whoever shows the connection (the menu
// caption, the status line, the Send gate) reads it from here.
//
// What moves it from one state to the next:
//   Closed        Connect                                  → Connecting
//   Connecting    the socket is up                         → HoldingLogin, or LoggedIn at once
//   HoldingLogin  the keychain answered and the login went → LoggedIn (Named if a name came)
//   LoggedIn      the gateway assigned a name (2010)       → Named
//   Connecting, HoldingLogin, LoggedIn, Named
//                 lost (the gateway closed, an error, the keychain gave no answer)
//                                                          → Waiting, or Lost if reconnecting is
//                                                          off
//   Waiting       the wait is over                         → Connecting
//   Waiting       reconnecting turned off                  → Lost
//   any           Disconnect, Exit                         → Closed
//
// Back in the channel: after a connection made again by itself, on the first channel the
// gateway puts the user in once it has named them, the client joins the channel the user was
// in before the loss, if that is another one, with the gateway's own "/join NAME" through the
// send queue like a typed line; after any connection, the account's channel to join the same
// way, where the user was in none. One join a connection, never retried until the next.
//
// It keeps whether the connection in hand was made again by itself and the name held before the
// last, from which the session decides how to show an assigned name. A login that no name
// follows within a while is said to be likely refused (nameOverdue).
//
// It stands between the receive path and the session's view: the receive path reports to it as
// its ChatView, it keeps the name and the channel, and hands everything on to the view given.
// Its own words (a connection closed, what was not sent, the echo of a typed line) go to that
// view too.
class GatewayClient : public QObject, public ChatView
{
    Q_OBJECT

public:
    enum class State {
        Closed,       // the user wants no connection
        Connecting,   // the socket is on its way to the gateway
        HoldingLogin, // connected; the login waits for the keychain's answer
        LoggedIn,     // the login went out; no name assigned on this connection yet
        Named,        // the gateway assigned a name on this connection
        Lost,         // ended other than by the user; no new attempt comes by itself
        Waiting,      // ended other than by the user; a new attempt comes after a wait
    };
    Q_ENUM(State)

    GatewayClient(AccountSettings &settings, ChatView &view, QObject *parent = nullptr);
    ~GatewayClient() override;

    State state() const { return m_state; }
    // From the user's Connect until the user's Disconnect, whatever became of the connection.
    bool wantsConnection() const { return m_state != State::Closed; }
    // Whether a typed line may go: logged in on a connection that is up, with a name assigned,
    // on this connection or an earlier one.
    bool canSend() const;

    // Where the connection made last went, or goes: the account's host and port until then.
    QString host() const;
    int port() const;
    // The account that connection logs in as: the account's name until then.
    QString account() const;
    // The channel the gateway last put the user in on this connection; empty outside one.
    QString channel() const { return m_channel; }
    // No name has come since the login went out, for longer than a gateway takes to give one.
    bool nameOverdue() const { return m_nameOverdue; }
    // The text that says so, in the log and the status line.
    QString nameOverdueText() const;
    // How long a name may take after the login; 10 s unless a test gives another.
    void setNameWaitMsec(int msec) { m_nameTimer.setInterval(msec); }

    AccountSettings &settings() const { return m_settings; }
    Winsock &socket() { return m_socket; }
    const Winsock &socket() const { return m_socket; }
    SendQueue &sendQueue() { return m_sendQueue; }
    const SendQueue &sendQueue() const { return m_sendQueue; }
    ReconnectPolicy &reconnectPolicy() const { return *m_reconnect; }

    // The user's commands.
    void connectToGateway();
    // Closes the connection, or ends a wait for one; what waited to be sent is shown as not sent.
    void disconnectFromGateway();
    // For Exit: closes the connection and ends a wait, with nothing more shown.
    void close();
    // Reconnecting was turned off meanwhile: a wait for it ends.
    void reconnectSettingChanged();
    // A reconnect that waits for its attempt makes it now; nothing otherwise.
    void retryNow();

    // The socket control's four events, answered here where the socket is. Up: the login
    // (SendLogin, once the keychain has answered for the password). Data: each whole line
    // through the receive path, reporting here. Closed by the gateway, or an error: the reason
    // shown ("Server closed connection", or the error's description), the socket closed, what
    // waited to be sent shown as not sent, a new connection after a wait (lose()).
    void Winsock_Connect();
    void Winsock_DataArrival(qint64 bytesTotal);
    void Winsock_Close();
    void Winsock_Error(int Number, const QString &Description);

    // Queues a typed line (see SendQueue::add); it goes, and is echoed, when the gateway will
    // take it. Only while canSend().
    SendQueue::Added send(const QString &typed);
    // Queues a typed line as a whisper to partner (see SendQueue::addWhisper), in pieces that
    // each begin "/w PARTNER " where it is long; the gateway's 1010 is its echo. Only while
    // canSend().
    SendQueue::Added sendWhisper(const QString &partner, const QString &typed);

    // The name the gateway assigned last, on this connection or an earlier one; empty until the
    // first. Nothing clears it.
    const QString &strName() const { return m_strName; }
    // The name held before the last one was assigned.
    const QString &nameBefore() const { return m_nameBefore; }
    // The connection in hand, or the last one, was made again by itself after a loss, not by
    // the user's Connect.
    bool madeByItself() const { return m_byItself; }

    // ChatView: what the receive path reports, kept where it concerns the connection and handed
    // on to the view.
    void ShowTxt(const QString &strTxt, const EntryInfo &info) override;
    void nameAssigned(const QString &name) override;
    void beginArrival() override;
    void endArrival() override;
    void userPresent(QStringView user, QStringView product) override;
    void userJoined(QStringView user, QStringView product) override;
    void userLeft(QStringView user) override;
    void channelJoined(QStringView channel) override;
    void messageReceived(Message kind, QStringView user, QStringView text) override;
    void lineRefused() override;
    void channelLeft() override;

signals:
    void stateChanged(GatewayClient::State state);
    void nameOverdueChanged(bool overdue);
    void nameChanged(const QString &name);
    void channelChanged(const QString &channel);
    // Lines that were typed and never went, oldest first, after they were shown as not sent.
    void unsent(const QStringList &lines);

private:
    void setState(State state);
    // Opens a connection; byItself: after a loss, not by the user's Connect.
    void open(bool byItself);
    void loggedIn();
    void noNameInTime();
    // The channel to go to, if any, now that the gateway put the user in this one.
    void joinAfterConnecting(const QString &landedIn);
    void sendLine(const QString &line, bool command);
    void reportUnsent(const QStringList &lines);
    void keychainGaveUp(int waitedMsec);
    // The connection ended other than by the user, for this reason: shown, the socket closed,
    // what waited to be sent shown as not sent, a new connection after a wait.
    void lose(const QString &reason);
    // The connection is closed, by either end: nobody is in a channel any more.
    void ended();

    AccountSettings &m_settings;
    ChatView &m_view;
    Winsock m_socket;
    SendQueue m_sendQueue;
    LoginHold *m_login;
    ReconnectPolicy *m_reconnect;
    State m_state = State::Closed;
    QString m_host;
    int m_port = 0;
    QString m_account;
    QString m_strName;
    QString m_nameBefore;     // the name held before the last one was assigned
    bool m_namedHere = false; // a name was assigned on the connection in hand
    QString m_channel;
    bool m_byItself = false; // the connection in hand was made again after a loss
    // The channel the user means to be in: the last one the gateway put them in, but for the
    // one a connection made again lands in while the join back is on its way.
    QString m_wantedChannel;
    bool m_joinTried = false; // on the connection in hand
    QTimer m_nameTimer;
    bool m_nameOverdue = false;
};
