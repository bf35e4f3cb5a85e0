/*
 * Passes what the connection reports on to the log, the log file, the user list and the alert. An
 * entry goes through the ignore filter, then the presence filter, and only then to the log and the
 * keeper. Between the begin and end of an arrival, log flushes and list additions are held back
 * and done together. A message is expected right after its own entry, since the alert uses the
 * mention found while that entry was shown.
 */
#include "windowchatview.h"

#include "desktop/messagealert.h"
#include "entry/namecompleter.h"
#include "ignorefilter.h"
#include "log/chatlog.h"
#include "logfile.h"
#include "presencefilter.h"
#include "userlistmodel.h"

// The four references must outlive this object. Each hook must hold a function, as calling an
// empty std::function throws.
WindowChatView::WindowChatView(ChatLog &log, LogFile &logFile, UserListModel &users,
                               MessageAlert &alert, Hooks hooks)
    : m_log(log), m_logFile(logFile), m_users(users), m_alert(alert), m_hooks(std::move(hooks))
{
}

void WindowChatView::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    // Reset first, so that an entry hidden below can't leave the previous entry's mention for the
    // next message.
    m_entryNamesUser = false;
    if (m_ignore && m_ignore->hides(strTxt, info))
        return;
    if (m_presence && m_presence->hides(info.kind)) {
        // An entry kept out this way never reaches the keeper, and it leaves the mention flag
        // false.
        m_log.appendToFileOnly(strTxt, info);
        if (!m_inArrival)
            m_log.flush();
        return;
    }
    if (m_completer && info.kind == EntryKind::WhisperTo)
        m_completer->whispered(info.name(strTxt).toString());
    m_entryNamesUser = m_log.append(strTxt, info, m_hooks.ownName());
    if (m_keeper)
        m_keeper(strTxt, info, m_entryNamesUser);
    if (!m_inArrival)
        m_log.flush();
}

void WindowChatView::ShowNameBox(const QString &name)
{
    m_log.flush();
    m_hooks.nameBox(name);
}

void WindowChatView::showChangedName(const QString &name)
{
    m_hooks.changedName(name);
}

void WindowChatView::beginArrival()
{
    m_inArrival = true;
    m_users.beginUpdate();
}

void WindowChatView::endArrival()
{
    // Cleared first, so an entry shown from here on flushes by itself again.
    m_inArrival = false;
    m_log.flush();
    m_users.endUpdate();
}

void WindowChatView::userPresent(QStringView user, QStringView product)
{
    m_users.add(user, product);
}

void WindowChatView::userJoined(QStringView user, QStringView product)
{
    m_users.add(user, product);
}

void WindowChatView::userLeft(QStringView user)
{
    m_users.remove(user);
}

void WindowChatView::channelJoined(QStringView channel)
{
    // Also drops users still waiting in this arrival; those reported afterwards belong to the new
    // channel and wait as before.
    m_users.clear();
    m_logFile.enterChannel(channel.toString());
    if (m_ignore)
        m_ignore->restartCount();
    if (m_presence)
        m_presence->restartCount();
}

void WindowChatView::channelLeft()
{
    m_users.clear();
    m_logFile.leaveChannel();
    if (m_ignore)
        m_ignore->restartCount();
    if (m_presence)
        m_presence->restartCount();
}

void WindowChatView::messageReceived(Message kind, QStringView user, QStringView text)
{
    // Tested again here, by name: hiding the entry in ShowTxt does not stop its message from being
    // reported.
    if (m_ignore && m_ignore->ignores(user))
        return;
    const QString ownName = m_hooks.ownName();
    m_alert.received(kind, user == ownName, m_entryNamesUser, user, text);
    // Who spoke is read from the log when a completion begins; a whisper's sender is known
    // from now on.
    if (m_completer && kind == Message::WhisperFrom && user != ownName)
        m_completer->whispered(user.toString());
}
