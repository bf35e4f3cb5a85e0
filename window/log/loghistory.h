#pragma once

#include "history/historyentry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class ChatLog;
class LogBox;

// The history in the log: at start the last entries of earlier runs above a divider ("History
// until 2027-01-02 16:40", local time), the new run's entries under it; and, each time the user
// reaches the top, the page before the oldest shown put in above it, the view held where it
// was. Each entry is shown as the log shows one of its kind (its colours, its name to click,
// its time in front while timestamps are on), but it goes neither to the log file nor to the
// history again: it is put straight into the box.
class LogHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int page = 200;

    // Reads up to `count` entries just before an id, oldest first.
    using ReadBefore = std::function<QList<HistoryEntry>(qint64 before, int count)>;

    LogHistory(ChatLog &log, LogBox *box, ReadBefore readBefore, QObject *parent = nullptr);

    // Which entries are shown (joins and leaves may be kept out); all without it. The pages
    // are read whole all the same.
    void setShown(std::function<bool(const HistoryEntry &)> shown) { m_shown = std::move(shown); }

    // Puts the entries (oldest first) and the divider above whatever the log holds. Once.
    void showAtStart(const QList<HistoryEntry> &entries);
    // Puts the page before the oldest entry shown above it, the view held; false when there
    // is none.
    bool showEarlier();
    bool hasEarlier() const { return m_hasEarlier; }
    qint64 oldestShown() const { return m_oldest; }

    static QString dividerText(qint64 lastAt);

private:
    void insertAtTop(const QList<HistoryEntry> &entries, const QString &divider);
    void atTop();

    ChatLog &m_log;
    LogBox *m_box;
    ReadBefore m_readBefore;
    std::function<bool(const HistoryEntry &)> m_shown;
    qint64 m_oldest = 0;
    bool m_hasEarlier = false;
    bool m_loadQueued = false;
};
