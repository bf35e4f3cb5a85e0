#include "frmbot.h"

#include "accountdialog.h"
#include "accountsettings.h"
#include "chatlog.h"
#include "clientlayout.h"
#include "connection.h"
#include "connectionstatus.h"
#include "entrykeys.h"
#include "findbar.h"
#include "logfile.h"
#include "loginhold.h"
#include "messagealert.h"
#include "networkreturn.h"
#include "onelinevalidator.h"
#include "reconnectpolicy.h"
#include "statusline.h"
#include "userlistmodel.h"
#include "userlistpanel.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

constexpr auto crlf = "\r\n"_L1;
constexpr auto captionConnect = "&Connect"_L1;
constexpr auto captionDisconnect = "&Disconnect"_L1;

// The client area below the menu bar, in pixels, at the designed size.
constexpr QSize clientSize = ClientLayout::designedSize;

// Quorrel's icon in the sizes drawn from its SVG at build time that a window's frame and a
// task switcher show. Each is decoded as it is added, so the large ones, which a desktop takes
// from the menu entry's icon anyway, would cost the start a few milliseconds.
QIcon quorrelIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(u":/icons/%1x%1/quorrel.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace

frmBot::frmBot(AccountSettings *settings, QWidget *parent)
    : QMainWindow(parent), m_settings(settings ? settings : new AccountSettings({}, this)),
      m_windowSettings(m_settings->fileName())
{
    setWindowTitle(u"Quorrel"_s);
    setWindowIcon(quorrelIcon());

    auto *client = new QWidget(this);
    setCentralWidget(client);
    auto *layout = new ClientLayout(client);

    txtChat = new QPlainTextEdit(client);
    txtChat->setObjectName(u"txtChat"_s);
    txtChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtChat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtChat->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtChat->setTabChangesFocus(true);
    // The log grows for the whole run; an undo history would keep a second copy of it.
    txtChat->setUndoRedoEnabled(false);

    m_log = std::make_unique<ChatLog>(txtChat);

    txtSend = new QLineEdit(client);
    txtSend->setObjectName(u"txtSend"_s);
    txtSend->setValidator(new OneLineValidator(txtSend));

    cmdSend = new QPushButton(tr("Send"), client);
    cmdSend->setObjectName(u"cmdSend"_s);
    cmdSend->setDefault(true);

    m_users = new UserListModel(this);
    fraUsers = new UserListPanel(m_users, client);
    fraFind = new FindBar(txtChat, client);
    layout->setWidget(ClientLayout::Role::Log, txtChat);
    layout->setWidget(ClientLayout::Role::Users, fraUsers);
    layout->setWidget(ClientLayout::Role::Find, fraFind);
    layout->setWidget(ClientLayout::Role::Entry, txtSend);
    layout->setWidget(ClientLayout::Role::Send, cmdSend);

    setTabOrder(txtChat, txtSend);
    setTabOrder(txtSend, cmdSend);
    // Enter anywhere in the window is a click on Send.
    auto *keys = new EntryKeys(*txtSend, *cmdSend, m_history, this);
    for (QObject *control : std::initializer_list<QObject *>{txtChat, txtSend, cmdSend})
        keys->watch(control);

    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuConnect = mnuFile->addAction(captionConnect);
    mnuAccount = mnuFile->addAction(tr("&Account…"));
    mnuSep1 = mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(tr("E&xit"));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuConnect, &QAction::triggered, this, &frmBot::mnuConnect_Click);
    connect(mnuAccount, &QAction::triggered, this, &frmBot::mnuAccount_Click);
    connect(mnuExit, &QAction::triggered, this, &frmBot::mnuExit_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmBot::cmdSend_Click);

    connect(&Winsock, &::Winsock::Connected, this, &frmBot::Winsock_Connect);
    connect(&Winsock, &::Winsock::DataArrival, this, &frmBot::Winsock_DataArrival);
    connect(&Winsock, &::Winsock::Closed, this, &frmBot::Winsock_Close);
    connect(&Winsock, &::Winsock::Error, this, &frmBot::Winsock_Error);

    // Below the client area.
    lblStatus = new StatusLine(this);
    statusBar()->addWidget(lblStatus, 1);
    m_status = new ConnectionStatus(*lblStatus);

    m_reconnect = new ReconnectPolicy(this);
    m_login = new LoginHold(*m_settings, Winsock, this);
    connect(m_reconnect, &ReconnectPolicy::waitStarted, m_status, &ConnectionStatus::reconnecting);
    connect(m_reconnect, &ReconnectPolicy::reconnectDue, this, &frmBot::connectToGateway);
    connect(m_login, &LoginHold::held, m_status, &ConnectionStatus::waitingForKeychain);
    connect(m_login, &LoginHold::loggedIn, m_status, &ConnectionStatus::loggedIn);
    connect(m_login, &LoginHold::gaveUp, this, &frmBot::keychainGaveUp);
    connect(m_login, &LoginHold::answeredLate, m_reconnect, &ReconnectPolicy::retryNow);
    reconnectWhenTheNetworkReturns(*m_reconnect);

    connect(&m_sendQueue, &SendQueue::lineOut, this, &frmBot::sendLine);
    connect(&m_sendQueue, &SendQueue::waitingChanged, lblStatus, &StatusLine::setWaiting);

    m_logFile = new LogFile(this);
    m_logFile->setDirectory(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                            u"/logs"_s);
    m_logFile->setAddress([this] {
        return Winsock.RemoteHost().isEmpty()
                   ? LogFile::Address{m_settings->host(), m_settings->port()}
                   : LogFile::Address{Winsock.RemoteHost(), Winsock.RemotePort()};
    });
    m_log->setFile(m_logFile);
    connect(m_logFile, &LogFile::problem, lblStatus, &StatusLine::setProblem);
    connect(fraUsers, &UserListPanel::whisperRequested, this, &frmBot::whisperTo);
    m_alert = new MessageAlert(*this, [this] { askForAttention(); });

    // What each choice of the View and Settings menus does, from the start.
    setupViewMenus(*menuBar(), m_windowSettings);
    fraUsers->setVisible(mnuUsers->isChecked());
    m_log->setTimestamps(mnuTimestamps->isChecked());
    m_logFile->setEnabled(mnuLogFile->isChecked());
    m_alert->setEnabled(mnuAlerts->isChecked());
    connect(mnuUsers, &QAction::toggled, fraUsers, &QWidget::setVisible);
    connect(mnuTimestamps, &QAction::toggled, this, [this](bool on) { m_log->setTimestamps(on); });
    connect(mnuFind, &QAction::triggered, fraFind, &FindBar::open);
    connect(mnuLogFile, &QAction::toggled, m_logFile, &LogFile::setEnabled);
    connect(mnuAlerts, &QAction::toggled, m_alert, &MessageAlert::setEnabled);

    int menuHeight = menuBar()->heightForWidth(clientSize.width());
    if (menuHeight < 0)
        menuHeight = menuBar()->sizeHint().height();
    resize(clientSize.width(), clientSize.height() + menuHeight + statusBar()->sizeHint().height());

    txtChat->setFocus();
}

frmBot::~frmBot()
{
    // The socket outlives nothing it reports to.
    disconnect(&Winsock, nullptr, this, nullptr);
}

void frmBot::ShowTxt(const QString &strTxt)
{
    m_log->append(strTxt);
    if (!m_inArrival)
        m_log->flush();
}

void frmBot::beginArrival()
{
    m_inArrival = true;
    m_users->beginUpdate();
}

void frmBot::endArrival()
{
    m_inArrival = false;
    m_log->flush();
    m_users->endUpdate();
}

void frmBot::userPresent(QStringView user, QStringView product)
{
    m_users->add(user, product);
}

void frmBot::userJoined(QStringView user, QStringView product)
{
    m_users->add(user, product);
}

void frmBot::userLeft(QStringView user)
{
    m_users->remove(user);
}

void frmBot::channelJoined(QStringView channel)
{
    m_status->joined(channel.toString());
    m_users->clear();
    m_logFile->enterChannel(channel.toString());
}

void frmBot::connectionEnded()
{
    m_users->clear();
    m_logFile->leaveChannel();
}

void frmBot::messageReceived(Message kind, QStringView user, QStringView text)
{
    m_alert->received(kind, user, text, strName);
}

void frmBot::askForAttention()
{
    QApplication::alert(this);
}

void frmBot::whisperTo(const QString &name)
{
    txtSend->setText(whisperLine(name, txtSend->text()));
    txtSend->setFocus(Qt::OtherFocusReason);
}

QString frmBot::logText() const
{
    return m_log->text();
}

void frmBot::ShowNameBox(const QString &name)
{
    m_log->flush();
    execNameBox(name);
}

void frmBot::execNameBox(const QString &name)
{
    QMessageBox box(QMessageBox::NoIcon, u"Quorrel"_s, name, QMessageBox::Ok, this);
    // The name comes from the gateway: show it as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void frmBot::endProgram()
{
    QCoreApplication::exit(0);
}

void frmBot::setName(const QString &name)
{
    strName = name;
    m_status->named(name);
}

void frmBot::mnuConnect_Click()
{
    if (mnuConnect->text() == captionConnect) {
        connectToGateway();
        mnuConnect->setText(captionDisconnect);
    } else {
        m_reconnect->cancel();
        CloseSocket(Winsock);
        reportUnsent(m_sendQueue.takeUnsent());
        mnuConnect->setText(captionConnect);
        m_status->notConnected();
        connectionEnded();
    }
}

void frmBot::connectToGateway()
{
    const QString host = m_settings->host();
    const int port = m_settings->port();
    ConnectSocket(Winsock, host, QString::number(port));
    m_status->connecting(host, port);
}

void frmBot::reconnectAfter(qint64 upMsec)
{
    if (mnuConnect->text() != captionDisconnect || !m_settings->reconnect()) {
        m_status->notConnected();
        return;
    }
    m_reconnect->setTiming(m_settings->reconnectTiming());
    m_reconnect->lost(upMsec);
}

void frmBot::mnuAccount_Click()
{
    AccountDialog dialog(*m_settings, this);
    dialog.exec();
    // Reconnecting turned off ends a wait for it.
    if (m_reconnect->waiting() && !m_settings->reconnect()) {
        m_reconnect->cancel();
        m_status->notConnected();
    }
}

void frmBot::mnuExit_Click()
{
    m_reconnect->cancel();
    CloseSocket(Winsock);
    endProgram();
}

void frmBot::cmdSend_Click()
{
    // Nothing goes out ahead of the login, not even with the name of an earlier connection.
    if (Winsock.State() != ::Winsock::sckConnected || strName.isEmpty() || m_login->holding())
        return;
    // The line goes, and is echoed, when the gateway will take it; a line that cannot go
    // stays in the entry line.
    const SendQueue::Added added = m_sendQueue.add(txtSend->text());
    if (!added.queued) {
        ShowTxt(added.refusal + crlf);
        return;
    }
    m_history.add(added.line);
    if (added.line.startsWith(u'/'))
        return;
    txtSend->clear();
    txtSend->setFocus();
}

void frmBot::sendLine(const QString &line, bool command)
{
    if (Winsock.State() != ::Winsock::sckConnected) {
        // The connection ended without a word to the queue: this line is as unsent as the rest.
        reportUnsent(QStringList{line} + m_sendQueue.takeUnsent());
        return;
    }
    // The gateway acts on a line at its CR LF.
    Winsock.SendData(line + crlf);
    if (!command)
        ShowTxt(u'<' + strName + u"> "_s + line + crlf);
}

// What was still waiting when the connection ended is shown as not sent and kept for Up.
void frmBot::reportUnsent(const QStringList &lines)
{
    for (const QString &line : lines) {
        ShowTxt(tr("Not sent (the connection closed): ") + line + crlf);
        m_history.add(line);
    }
}

void frmBot::Winsock_Connect()
{
    m_sendQueue.setRule(m_settings->sendRule());
    // SendLogin with the account, once the keychain has answered for the password.
    m_login->send();
}

void frmBot::Winsock_DataArrival(qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal);
    // Each whole line that arrived goes through ProcessLine into this window's log.
    Winsock.GetData(*this, ::Winsock::vbString);
}

void frmBot::Winsock_Close()
{
    connectionLost(u"Server closed connection"_s);
}

void frmBot::Winsock_Error(int Number, const QString &Description)
{
    Q_UNUSED(Number);
    connectionLost(Description);
}

void frmBot::keychainGaveUp(int waitedMsec)
{
    connectionLost(tr("The keychain did not answer within %1 s: closed without logging in")
                       .arg((waitedMsec + 999) / 1000));
}

// The reason, and after it what was not sent, still go to the channel's log file; only then
// does the list empty and the log file leave the channel.
void frmBot::connectionLost(const QString &reason)
{
    const qint64 up = Winsock.upMsec();
    ShowTxt(reason + crlf);
    CloseSocket(Winsock);
    reportUnsent(m_sendQueue.takeUnsent());
    reconnectAfter(up);
    connectionEnded();
}
