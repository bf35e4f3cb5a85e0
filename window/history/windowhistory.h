#pragma once

#include "history/historyentry.h"
#include "history/historysettings.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class ChatLog;
class ChatSession;
class HistoryReader;
class HistorySearchWindow;
class HistoryStore;
class LogHistory;
class StatusLine;
class QWidget;

// The history as the window has it. Once opened on the profile's file: the last entries of
// earlier runs in the log above a divider and more as the user scrolls up (LogHistory); the
// session keeps what it shows from then on (ChatSession::openHistory) while Settings > History
// says so; the first start's reading of the log files shows its progress in the status line,
// and what keeps the history from being written is said once in the log and in the status line
// for as long as it lasts. View > Search History opens its search (HistorySearchWindow),
// Settings > History its dialog (HistoryDialog). Without open() nothing is kept or read.
//
// A window attached to a core has no session of its own here: the core keeps the history, and
// the window opens it to search it (the file is the same on one machine).
class WindowHistory : public QObject
{
    Q_OBJECT

public:
    // Without a session (a window attached to a core), the history is only searched.
    WindowHistory(ChatLog &log, StatusLine &status, ChatSession *session,
                  const QString &settingsFile, QWidget &window);
    ~WindowHistory() override;

    // Opens the history at path, for the log and for the session.
    void open(const QString &path);
    bool isOpen() const;
    const QString &path() const { return m_path; }

    // Which of the history's entries the log shows at its top (View > Joins and Leaves); all of
    // them without one.
    void setShown(std::function<bool(const HistoryEntry &)> shown);

    void showSearch();
    void showSettings();

    // Whether the whispers with a partner can be read: in a window that runs its own session,
    // as the log's entries were at start, with the history kept and read; in a window of a
    // core on this machine, from the core's history.
    bool readsWhispers() const;
    // Up to `count` of them just before an id, oldest first.
    QList<HistoryEntry> whispersWith(const QString &partner, qint64 before, int count);
    // The newest id the history held at start, the last of what it showed; 0 with none.
    qint64 shownUpTo() const { return m_shownUpTo; }

    HistoryStore *store() const;
    LogHistory *logHistory() const { return m_logHistory; }
    HistorySearchWindow *searchWindow() const;
    HistorySettings &settings() { return m_settings; }

signals:
    // The history was cleared (Settings > History > Clear History).
    void cleared();

private:
    // In the status line in the user's language (shown), in the log as it is (problem).
    void tell(const QString &problem, const QString &shown);

    ChatLog &m_log;
    StatusLine &m_status;
    ChatSession *m_session;
    QWidget &m_window;
    HistorySettings m_settings;
    QString m_path;
    std::unique_ptr<HistoryReader> m_reader;
    std::function<bool(const HistoryEntry &)> m_shown;
    LogHistory *m_logHistory = nullptr;
    QPointer<HistorySearchWindow> m_search;
    // The problems said in the log already: each once.
    QSet<QString> m_told;
    bool m_importing = false;
    bool m_readAtStart = false;
    qint64 m_shownUpTo = 0;
};
