#include "chatsession.h"

#include "accountsettings.h"
#include "conversationsettings.h"
#include "history/historyreader.h"
#include "history/historysettings.h"
#include "history/historystore.h"
#include "ignoresettings.h"
#include "profile.h"
#include "reconnectpolicy.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// Each part is the session's child, under the name tests find it by.
ChatSession::ChatSession(AccountSettings &settings, const QString &logDirectory, QObject *parent)
    : QObject(parent), m_ignored(this), m_filter(m_ignored, this), m_conversations(this),
      m_users(this), m_logFile(this), m_view(m_filter, m_logFile, m_users),
      m_client(settings, m_view, this)
{
    m_ignored.setObjectName(u"ignoreList"_s);
    m_conversations.setObjectName(u"conversations"_s);
    m_users.setObjectName(u"users"_s);
    m_logFile.setObjectName(u"logFile"_s);
    m_client.setObjectName(u"client"_s);
    m_view.setConnection(m_client);
    IgnoreSettings(settings.fileName()).keep(m_ignored);
    m_keptConversations =
        std::make_unique<ConversationKeeper>(settings.fileName(), m_conversations);
    m_view.setConversations(&m_conversations);
    // A whisper sent from a partner's conversation waits there for the gateway's answer; a new
    // connection answers nothing sent on the one before.
    connect(&m_client.sendQueue(), &SendQueue::lineOut, this,
            [this](const QString &, bool, const QString &partner) {
                if (!partner.isEmpty())
                    m_view.whisperSent(partner);
            });
    connect(&m_client, &GatewayClient::stateChanged, this, [this](State state) {
        if (state == State::Connecting)
            m_view.forgetUnanswered();
    });
    m_logDirectory = logDirectory.isEmpty() ? Profile().logDirectory() : logDirectory;
    m_logFile.setDirectory(m_logDirectory);
    m_logFile.setAddress([this] { return LogFile::Address{m_client.host(), m_client.port()}; });

    connect(&m_client, &GatewayClient::stateChanged, this, &ChatSession::stateChanged);
    connect(&m_client, &GatewayClient::nameChanged, this, &ChatSession::nameChanged);
    connect(&m_client, &GatewayClient::channelChanged, this, &ChatSession::channelChanged);
    connect(&m_client, &GatewayClient::nameOverdueChanged, this, &ChatSession::nameOverdueChanged);
    connect(&m_client, &GatewayClient::unsent, this, &ChatSession::unsent);
    connect(&m_client.reconnectPolicy(), &ReconnectPolicy::waitStarted, this,
            &ChatSession::reconnectWaitStarted);
    connect(&m_client.socket(), &Winsock::Error, this,
            [this](int number, const QString &) { emit connectionFailed(number); });
    connect(&m_client.sendQueue(), &SendQueue::waitingChanged, this, &ChatSession::waitingChanged);
    connect(&m_filter, &IgnoreFilter::hiddenChanged, this, &ChatSession::hiddenChanged);
    connect(&m_logFile, &LogFile::problem, this, &ChatSession::logProblem);
}

ChatSession::~ChatSession()
{
    // The connection goes first (it is the last member): nothing it reports to is gone before.
    m_view.setView(nullptr);
}

void ChatSession::openHistory(const QString &path)
{
    if (m_history)
        return;
    // The entries shown from now on go on from the newest the history has, so that an id
    // names one entry for good.
    if (HistoryReader reader(path); QFileInfo::exists(path) && reader.open()) {
        if (const QList<HistoryEntry> newest = reader.last(1); !newest.isEmpty())
            m_view.goOnFrom(newest.constFirst().id);
    }
    m_history = std::make_unique<HistoryStore>(path);
    m_history->setObjectName(u"history"_s);
    const HistorySettings settings(m_client.settings().fileName());
    m_view.setKeepingHistory(settings.keeps());
    m_view.setHistory(m_history.get());
    connect(m_history.get(), &HistoryStore::opened, this, [this](bool ok) {
        if (!ok)
            return;
        m_history->setRetention(HistorySettings(m_client.settings().fileName()).days());
        // Once, at the first start with a history; an import stopped half way goes on.
        m_history->importLogs(m_logDirectory, HistoryStore::Import::FirstStart);
    });
    m_history->open();
}

SendQueue::Added ChatSession::send(const QString &typed, const QString &partner)
{
    if (partner.isEmpty() || typed.startsWith(u'/'))
        return m_client.send(typed);
    return m_client.sendWhisper(partner, typed);
}

void ChatSession::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    m_client.ShowTxt(strTxt, info);
}

QDeadlineTimer ChatSession::reconnectDue() const
{
    return m_client.reconnectPolicy().due();
}

int ChatSession::reconnectAttempt() const
{
    return m_client.reconnectPolicy().attempt();
}
