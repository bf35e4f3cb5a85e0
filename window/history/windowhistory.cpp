#include "history/windowhistory.h"

#include "history/historydialog.h"
#include "history/historyreader.h"
#include "history/historysearchwindow.h"
#include "history/historystore.h"
#include "log/chatlog.h"
#include "log/loghistory.h"
#include "statusline.h"

#include <QFileInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

WindowHistory::WindowHistory(ChatLog &log, StatusLine &status, const QString &settingsFile,
                             QWidget &window)
    : QObject(&window), m_log(log), m_status(status), m_window(window), m_settings(settingsFile)
{
}

WindowHistory::~WindowHistory() = default;

void WindowHistory::open(const QString &path, const QString &logFolder)
{
    if (m_store)
        return;
    m_path = path;
    m_reader = std::make_unique<HistoryReader>(path);
    m_logHistory = new LogHistory(
        m_log, m_log.box(),
        [this](qint64 before, int count) { return m_reader->before(before, count); }, this);
    // What the last runs showed, before anything of this one: read here, while the writer
    // opens the file on its own thread.
    if (m_settings.keeps() && QFileInfo::exists(path) && m_reader->open())
        m_logHistory->showAtStart(m_reader->last(LogHistory::page));

    m_store = std::make_unique<HistoryStore>(path);
    connect(m_store.get(), &HistoryStore::opened, this,
            [this, logFolder](bool ok, const QString &problem) {
                if (!problem.isEmpty())
                    tell(problem);
                if (!ok)
                    return;
                m_store->setRetention(m_settings.days());
                // Once, at the first start with a history; an import stopped half way goes on.
                m_store->importLogs(logFolder, HistoryStore::Import::FirstStart);
            });
    connect(m_store.get(), &HistoryStore::problem, this, [this](const QString &problem) {
        if (problem.isEmpty())
            m_status.setHistory({});
        else
            tell(problem);
    });
    connect(m_store.get(), &HistoryStore::importProgress, this, [this](qint64 read, qint64 all) {
        m_importing = read < all;
        m_status.setHistory(
            m_importing ? tr("Reading the log files into the history: %1 of %2").arg(read).arg(all)
                        : QString());
    });
    connect(m_store.get(), &HistoryStore::importFinished, this,
            [this](qint64, const QString &problem) {
                if (m_importing)
                    m_status.setHistory({});
                m_importing = false;
                if (!problem.isEmpty())
                    tell(tr("The log files were not all read into the history: %1").arg(problem));
            });
    connect(m_store.get(), &HistoryStore::cleared, this, &WindowHistory::cleared);
    m_store->open();
}

void WindowHistory::tell(const QString &problem)
{
    m_status.setHistory(problem);
    if (m_told.contains(problem))
        return;
    m_told.insert(problem);
    m_log.append(problem + u"\r\n"_s, EntryInfo{EntryKind::Notice});
    m_log.flush();
}

void WindowHistory::add(HistoryEntry entry)
{
    if (m_store && m_settings.keeps())
        m_store->add(std::move(entry));
}

HistorySearchWindow *WindowHistory::searchWindow() const
{
    return m_search;
}

void WindowHistory::showSearch()
{
    if (!m_search)
        m_search = new HistorySearchWindow(m_path, &m_window);
    m_search->open();
}

void WindowHistory::showSettings()
{
    HistoryDialog dialog(m_settings, &m_window);
    connect(&dialog, &HistoryDialog::clearRequested, this, [this] {
        if (m_store)
            m_store->clear();
    });
    if (dialog.exec() == QDialog::Accepted && m_store)
        m_store->setRetention(m_settings.days());
}
