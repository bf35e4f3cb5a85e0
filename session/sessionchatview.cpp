#include "sessionchatview.h"

#include "gatewayclient.h"
#include "ignorefilter.h"
#include "logfile.h"
#include "userlistmodel.h"

#include <QDateTime>

SessionChatView::SessionChatView(IgnoreFilter &ignore, LogFile &logFile, UserListModel &users)
    : m_ignore(ignore), m_logFile(logFile), m_users(users)
{
}

void SessionChatView::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    m_entryNamesUser = false;
    if (m_ignore.hides(strTxt, info))
        return;
    const EntryMarks marks = entryMarks(strTxt, info, m_client->strName());
    m_entryNamesUser = marks.namesUser;
    if (m_logFile.isEnabled()) {
        m_logFile.add(strTxt, info, QDateTime::currentMSecsSinceEpoch());
        if (!m_inArrival)
            m_logFile.write();
    }
    if (m_view)
        m_view->showEntry(strTxt, info, marks);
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
    if (m_view)
        m_view->beginArrival();
}

void SessionChatView::endArrival()
{
    m_inArrival = false;
    if (m_view)
        m_view->endArrival();
    m_logFile.write();
    m_users.endUpdate();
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
