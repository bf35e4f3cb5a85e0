/*
 * Joins the history file to the window in one of two ways. With a session, open() first puts the
 * last entries into the log through a reader of its own, then has the session open its store and
 * passes the store's signals on to the status line and the log. Without one it only makes a
 * reader, opened when whispers are first asked for. What open() found decides later whether
 * readsWhispers() holds; the search window works from the path alone.
 */
#include "history/windowhistory.h"

#include "chatsession.h"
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

WindowHistory::WindowHistory(ChatLog &log, StatusLine &status, ChatSession *session,
                             const QString &settingsFile, QWidget &window)
    : QObject(&window), m_log(log), m_status(status), m_session(session), m_window(window),
      m_settings(settingsFile)
{
}

WindowHistory::~WindowHistory() = default;

HistoryStore *WindowHistory::store() const
{
    return m_session ? m_session->history() : nullptr;
}

bool WindowHistory::isOpen() const
{
    // With a session the store decides, not the path; without one there is no store, and a path
    // that was set is enough.
    return m_session ? store() != nullptr : !m_path.isEmpty();
}

void WindowHistory::setShown(std::function<bool(const HistoryEntry &)> shown)
{
    m_shown = std::move(shown);
}

void WindowHistory::open(const QString &path)
{
    // A second call would make another LogHistory and connect the store's signals twice.
    if (isOpen())
        return;
    m_path = path;
    // The core's: searched here, kept and shown there; a partner's whispers are read from it.
    if (!m_session) {
        m_reader = std::make_unique<HistoryReader>(path);
        return;
    }
    m_reader = std::make_unique<HistoryReader>(path);
    m_logHistory = new LogHistory(
        m_log, m_log.box(),
        [this](qint64 before, int count) { return m_reader->before(before, count); }, this);
    // m_shown is looked up at each call, so a filter set after open() still takes effect.
    m_logHistory->setShown(
        [this](const HistoryEntry &entry) { return !m_shown || m_shown(entry); });
    // What the last runs showed, before anything of this one: read here, while the writer
    // opens the file on its own thread.
    if (m_settings.keeps() && QFileInfo::exists(path) && m_reader->open()) {
        const QList<HistoryEntry> last = m_reader->last(LogHistory::page);
        // Set even when the history held no entries: it tells that the reader opened, not that it
        // found something.
        m_readAtStart = true;
        m_shownUpTo = last.isEmpty() ? 0 : last.constLast().id;
        m_logHistory->showAtStart(last);
    }

    // The store is fetched from the session only after this call, as until then isOpen() found
    // none.
    m_session->openHistory(path);
    HistoryStore *history = store();
    connect(history, &HistoryStore::opened, this,
            [this](bool, const QString &problem, const QString &shown) {
                if (!problem.isEmpty())
                    tell(problem, shown);
            });
    connect(history, &HistoryStore::problem, this,
            [this](const QString &problem, const QString &shown) {
                // An empty problem means the trouble is over: the status line is cleared, while
                // the log keeps what was said.
                if (problem.isEmpty())
                    m_status.setHistory({});
                else
                    tell(problem, shown);
            });
    connect(history, &HistoryStore::importProgress, this, [this](qint64 read, qint64 all) {
        // At 40 of 100 the progress is shown; at 100 of 100 the text is empty, which clears it.
        m_importing = read < all;
        m_status.setHistory(
            m_importing ? tr("Reading the log files into the history: %1 of %2").arg(read).arg(all)
                        : QString());
    });
    connect(history, &HistoryStore::importFinished, this,
            [this](qint64, const QString &problem, const QString &shown) {
                // Still set when the reading stopped part way. Cleared before tell(), whose
                // message would otherwise be wiped.
                if (m_importing)
                    m_status.setHistory({});
                m_importing = false;
                if (!problem.isEmpty())
                    tell(u"The log files were not all read into the history: %1"_s.arg(problem),
                         tr("The log files were not all read into the history: %1").arg(shown));
            });
    connect(history, &HistoryStore::cleared, this, &WindowHistory::cleared);
}

bool WindowHistory::readsWhispers() const
{
    return m_readAtStart || (!m_session && m_reader);
}

QList<HistoryEntry> WindowHistory::whispersWith(const QString &partner, qint64 before, int count)
{
    // A reader that fails to open gives an empty list and is tried again at the next call.
    if (!readsWhispers() || (!m_reader->isOpen() && !m_reader->open()))
        return {};
    return m_reader->withPartner(partner, before, count);
}

void WindowHistory::tell(const QString &problem, const QString &shown)
{
    m_status.setHistory(shown);
    // Only the log is spared the repeat; the status line above is set each time.
    if (m_told.contains(problem))
        return;
    m_told.insert(problem);
    // Straight into the log: it is the window's word on the history, not an entry to keep.
    m_log.append(problem + u"\r\n"_s, EntryInfo{EntryKind::Notice});
    // append() only queues the text; this puts it into the box.
    m_log.flush();
}

HistorySearchWindow *WindowHistory::searchWindow() const
{
    return m_search;
}

void WindowHistory::showSearch()
{
    // Made once and then reused, so a reopened search still has its query and results.
    if (!m_search)
        m_search = new HistorySearchWindow(m_path, &m_window);
    m_search->open();
}

void WindowHistory::showSettings()
{
    HistoryDialog dialog(m_settings, &m_window);
    connect(&dialog, &HistoryDialog::clearRequested, this, [this] {
        if (store())
            store()->clear();
    });
    // Leaves keeping and retention as they are; a clear asked for in the dialog does not depend on
    // its being accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (m_session)
        m_session->setKeepingHistory(m_settings.keeps());
    if (store())
        store()->setRetention(m_settings.days());
}
