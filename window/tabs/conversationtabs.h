#pragma once

#include "entrykind.h"
#include "history/historyentry.h"
#include "mention.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ChatLog;
class ClientLayout;
class LogBox;
class LogHistory;
class QLineEdit;
class QTabBar;
class SessionLink;

// The row of tabs over the log, one for each of the session's conversations (Conversations):
// the channel's first, whose log is the window's log as it always was, every entry in it; then
// one for each whisper partner, with a log of its own that shows this session's whispers with
// the partner and the gateway's refusals of those sent from there (EntryMarks::partner), and
// above them, under the history's divider, the partner's whispers from the history. The row is
// there only while a partner's tab is: the window's layout stays as it was until then.
//
// Each tab says how many entries came unread in it ("carol (3)") and marks one among which a
// whisper or a line naming the user came with a sign before the name as well as a colour; its
// read marker is the one the session keeps. The window looks at the current tab while it is
// the active window, and tells the session so (SessionLink::lookAt), which counts what comes
// meanwhile as read and moves the read marker when it stops. The entry line is shared, with a
// draft kept for each tab. The tabs are the session's: opened and closed through it, so a tab
// opened in one window of a core opens in all of them.
class ConversationTabs : public QObject
{
    Q_OBJECT

public:
    // The most partners' tabs the row holds: a partner's conversation after them has a tab once
    // one before it closes. A gateway's ever new names never make the window grow without end.
    static constexpr int mostPartnerTabs = 100;
    // The labels change at most once in this time (ms).
    static constexpr qint64 labelMsec = 100;

    // Up to `count` of the history's whispers with a partner just before an id, oldest first.
    using ReadWhispers =
        std::function<QList<HistoryEntry>(const QString &partner, qint64 before, int count)>;

    // The channel's log and box are the window's; the partners' boxes go onto the same area,
    // in the log's place, through layout.
    ConversationTabs(SessionLink &session, ChatLog &channelLog, QLineEdit &entry,
                     ClientLayout &layout, QWidget &window);
    ~ConversationTabs() override;

    QTabBar *bar() const { return m_bar; }
    int count() const { return int(m_partners.size()) + 1; }
    int current() const { return m_current; }
    // The current tab's partner; empty for the channel's.
    QString currentPartner() const;
    QString partnerAt(int index) const;
    ChatLog &currentLog() const { return logAt(m_current); }
    ChatLog &logAt(int index) const;
    // The log of a partner's tab, whatever the case of the name; none when it has no tab.
    ChatLog *logOf(QStringView partner) const;
    // Every log, the channel's first.
    QList<ChatLog *> logs() const;

    void setCurrent(int index);
    void next();
    void previous();
    // Closes the current tab when it is a partner's (its history stays).
    void closeCurrent();
    // The partner's tab, opened first if need be (through the session, so it may come a
    // moment later).
    void showPartner(const QString &partner);

    // An entry shown in the channel's log that is in a partner's conversation too: it goes to
    // the partner's tab, and is kept for it should the tab open (again) later.
    void append(const QString &entry, const EntryInfo &info, const EntryMarks &marks);
    // Brings the partners' logs that were appended to up to date.
    void flush();

    // The history's whispers for every partner's tab, those before and at upTo: the entries
    // the history held before this session; with beforeFirstShown, those before the first
    // entry the window was shown (a core's, whose history goes on as the window looks).
    static constexpr qint64 beforeFirstShown = -1;
    void setHistory(ReadWhispers read, qint64 upTo);

signals:
    // A partner's log was made, for the window to give it what the channel's has.
    void logMade(ChatLog &log);
    void currentChanged(ChatLog &log);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Kept
    {
        QString entry;
        EntryInfo info;
        EntryMarks marks;
        qint64 at;
    };
    struct Partner
    {
        QString name;
        LogBox *box = nullptr;
        std::unique_ptr<ChatLog> log;
        LogHistory *history = nullptr;
        bool dirty = false;
    };
    struct Draft
    {
        QString text;
        int caret = 0;
    };

    void opened(qsizetype index);
    void closed(qsizetype index, const QString &partner);
    void changed(qsizetype index);
    // Takes a partner's tab out of the row, its log with it.
    void removeTab(int index);
    void showHistory(Partner &partner);
    void settle(LogBox &box);
    void label(int index);
    void labelChanged();
    void updateLooking();
    void placeBar(bool shown);
    static QString keyOf(QStringView partner) { return partner.toString().toCaseFolded(); }

    SessionLink &m_session;
    ChatLog &m_channelLog;
    QLineEdit &m_entry;
    ClientLayout &m_layout;
    QWidget &m_window;
    QTabBar *m_bar;
    std::vector<Partner> m_partners;
    int m_current = 0;
    // The partner whose tab to show once the session has opened it.
    QString m_showWhenOpened;
    // The conversation the window tells the session it looks at, if any.
    std::optional<QString> m_looking;
    QHash<QString, Draft> m_drafts;
    QSet<int> m_labelsDue;
    bool m_labelsQueued = false;
    QElapsedTimer m_labelsShownAt;
    QTimer m_labelTimer;
    QHash<QString, std::vector<Kept>> m_kept;
    ReadWhispers m_readWhispers;
    qint64 m_historyUpTo = 0;
    // Partners' tabs waiting for the first entry the window is shown, to read the history
    // before it.
    bool m_historyWaits = false;
};
