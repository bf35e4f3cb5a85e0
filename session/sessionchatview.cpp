#include "sessionchatview.h"

#include "conversations.h"
#include "gatewayclient.h"
#include "history/historystore.h"
#include "ignorefilter.h"
#include "logfile.h"
#include "userlistmodel.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An entry as the history keeps it: at the moment it is shown, on the connection's gateway and
// account, with the channel it was shown in or the partner of a whisper. The entry that says a
// channel was joined comes before the connection's channel is that one, and goes with it.
HistoryEntry keptEntry(const QString &text, const EntryInfo &info, const EntryMarks &marks,
                       const GatewayClient &client)
{
    HistoryEntry kept;
    kept.at = QDateTime::currentMSecsSinceEpoch();
    kept.host = client.host();
    kept.port = client.port();
    kept.account = client.account();
    kept.kind = info.kind;
    if (info.nameLength > 0)
        kept.sender = info.name(text).toString();
    // Shared, not copied: the writer leaves the CR LF out.
    kept.text = text;
    kept.whisper = info.kind == EntryKind::WhisperFrom || info.kind == EntryKind::WhisperTo;
    kept.conversation = kept.whisper ? kept.sender : client.channel();
    if (constexpr auto joined = "Joined Channel: "_L1;
        info.kind == EntryKind::ChannelJoined && text.startsWith(joined))
        kept.conversation = QStringView(text)
                                .sliced(joined.size())
                                .chopped(text.endsWith(u"\r\n"_s) ? 2 : 0)
                                .toString();
    kept.flags = marks.namesUser ? unsigned(HistoryEntry::NamesUser) : 0U;
    return kept;
}

} // namespace

SessionChatView::SessionChatView(IgnoreFilter &ignore, LogFile &logFile, UserListModel &users)
    : m_ignore(ignore), m_logFile(logFile), m_users(users)
{
}

void SessionChatView::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    m_entryNamesUser = false;
    const bool refusal = std::exchange(m_refusalNext, false);
    if (m_ignore.hides(strTxt, info))
        return;
    EntryMarks marks = entryMarks(strTxt, info, m_client->strName());
    m_entryNamesUser = marks.namesUser;
    marks.id = ++m_lastId;
    marks.partner = partnerOf(strTxt, info, refusal);
    if (m_logFile.isEnabled()) {
        m_logFile.add(strTxt, info, QDateTime::currentMSecsSinceEpoch());
        if (!m_inArrival)
            m_logFile.write();
    }
    if (m_history && m_keepingHistory) {
        HistoryEntry kept = keptEntry(strTxt, info, marks, *m_client);
        kept.id = m_lastId;
        m_history->add(std::move(kept));
    }
    if (m_conversations)
        m_conversations->add(info.kind, marks);
    if (m_view)
        m_view->showEntry(strTxt, info, marks);
}

// A whisper's partner, whose conversation it opens; the partner of the oldest whisper from a
// conversation still unanswered, for a refusal.
QString SessionChatView::partnerOf(const QString &strTxt, const EntryInfo &info, bool refusal)
{
    if (info.kind == EntryKind::WhisperFrom || info.kind == EntryKind::WhisperTo) {
        const QStringView name = info.name(strTxt);
        if (name.isEmpty() || !m_conversations)
            return {};
        const qsizetype index = m_conversations->open(name.toString());
        if (info.kind == EntryKind::WhisperTo) {
            const auto answered = std::find_if(
                m_unanswered.begin(), m_unanswered.end(), [name](const QString &partner) {
                    return name.compare(partner, Qt::CaseInsensitive) == 0;
                });
            if (answered != m_unanswered.end())
                m_unanswered.erase(answered);
        }
        // Past the most that stay open, a new partner's whisper is the channel's alone.
        return index > 0 ? m_conversations->at(index).partner : QString();
    }
    if (!refusal || m_unanswered.empty())
        return {};
    const QString partner = std::move(m_unanswered.front());
    m_unanswered.pop_front();
    if (!m_conversations || m_conversations->indexOf(partner) < 0)
        return {};
    return m_conversations->at(m_conversations->indexOf(partner)).partner;
}

void SessionChatView::lineRefused()
{
    m_refusalNext = true;
}

void SessionChatView::nameAssigned(const QString &name)
{
    if (!m_view)
        return;
    using NameBox = SessionView::NameBox;
    if (!m_client->madeByItself())
        m_view->nameAssigned(name, NameBox::Holding);
    else
        m_view->nameAssigned(name,
                             name != m_client->nameBefore() ? NameBox::Changed : NameBox::None);
}

void SessionChatView::beginArrival()
{
    m_inArrival = true;
    m_users.beginUpdate();
    if (m_conversations)
        m_conversations->beginArrival();
    if (m_view)
        m_view->beginArrival();
}

void SessionChatView::endArrival()
{
    m_inArrival = false;
    // What the arrival did to the list and the conversations is the view's arrival too.
    m_users.endUpdate();
    if (m_conversations)
        m_conversations->endArrival();
    if (m_view)
        m_view->endArrival();
    m_logFile.write();
}

void SessionChatView::userPresent(QStringView user, QStringView product)
{
    m_users.add(user, product);
}

void SessionChatView::userJoined(QStringView user, QStringView product)
{
    m_users.add(user, product);
}

void SessionChatView::userLeft(QStringView user)
{
    m_users.remove(user);
}

void SessionChatView::channelJoined(QStringView channel)
{
    m_users.clear();
    m_logFile.enterChannel(channel.toString());
    m_ignore.restartCount();
    if (m_view)
        m_view->channelJoined(channel);
}

void SessionChatView::channelLeft()
{
    m_unanswered.clear();
    m_users.clear();
    m_logFile.leaveChannel();
    m_ignore.restartCount();
    if (m_view)
        m_view->channelLeft();
}

void SessionChatView::messageReceived(Message kind, QStringView user, QStringView text)
{
    if (m_ignore.ignores(user) || !m_view)
        return;
    m_view->messageReceived(kind, user, text, user == m_client->strName(), m_entryNamesUser);
}
