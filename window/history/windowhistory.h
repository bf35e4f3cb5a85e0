#pragma once

#include "history/historyentry.h"
#include "history/historysettings.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class ChatLog;
class HistoryReader;
class HistorySearchWindow;
class HistoryStore;
class LogHistory;
class StatusLine;
class QWidget;

// The history as the window has it. Once opened on the profile's file: the last entries of
// earlier runs in the log above a divider and more as the user scrolls up (LogHistory), every
// entry the log shows from then on kept (add) while Settings > History keeps them, the first
// start's reading of the log files in the background with its progress in the status line,
// and what keeps the history from being written said once in the log and in the status line
// for as long as it lasts. View > Search History opens its search (HistorySearchWindow),
// Settings > History its dialog (HistoryDialog). Without open() nothing is kept or read.
class WindowHistory : public QObject
{
    Q_OBJECT

public:
    WindowHistory(ChatLog &log, StatusLine &status, const QString &settingsFile, QWidget &window);
    ~WindowHistory() override;

    // Opens the history at path; logFolder is where the log files are that its first start
    // reads in.
    void open(const QString &path, const QString &logFolder);
    bool isOpen() const { return m_store != nullptr; }
    const QString &path() const { return m_path; }

    // Keeps an entry the log showed, unless the history is not kept.
    void add(HistoryEntry entry);

    void showSearch();
    void showSettings();

    HistoryStore *store() const { return m_store.get(); }
    LogHistory *logHistory() const { return m_logHistory; }
    HistorySearchWindow *searchWindow() const;
    HistorySettings &settings() { return m_settings; }

signals:
    // The history was cleared (Settings > History > Clear History).
    void cleared();

private:
    void tell(const QString &problem);

    ChatLog &m_log;
    StatusLine &m_status;
    QWidget &m_window;
    HistorySettings m_settings;
    QString m_path;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<HistoryReader> m_reader;
    LogHistory *m_logHistory = nullptr;
    QPointer<HistorySearchWindow> m_search;
    // The problems said in the log already: each once.
    QSet<QString> m_told;
    bool m_importing = false;
};
