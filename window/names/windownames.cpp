/*
 * Joins the parts that deal with users' names. A right-click on a name in a watched log comes in
 * as a signal from that log's LogNames and opens the one shared menu over the window. Name
 * completion asks back here for the latest speakers, and the ignored users' dialog is made on
 * demand.
 */
#include "names/windownames.h"

#include "entry/namecompleter.h"
#include "ignorelist.h"
#include "log/chatlog.h"
#include "log/lognames.h"
#include "names/ignoredusersdialog.h"
#include "names/namemenu.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

WindowNames::WindowNames(IgnoreList &ignored, const UserListModel &users, QPlainTextEdit &box,
                         const ChatLog &log, std::function<QString()> ownName, QWidget &window)
    : QObject(&window), m_window(window), m_completer(std::make_unique<NameCompleter>(&users)),
      m_ignored(ignored), m_logNames(new LogNames(box, log)),
      m_menu(new NameMenu(m_ignored, ownName, this)), m_recentLog(&log)
{
    // The names that spoke last are read from the log when a completion begins, from as many
    // of its latest lines as the completer would keep itself.
    m_completer->setRecentSource([this, ownName = std::move(ownName)](qsizetype most) {
        // m_recentLog is read at each call, so setRecentLog() takes effect without setting the
        // source again.
        return m_recentLog->recentSpeakers(most, NameCompleter::recentLines, ownName());
    });
    m_menu->setObjectName(u"nameMenu"_s);
    connect(m_logNames, &LogNames::nameMenuRequested, m_menu,
            [this](const QString &name, const QPoint &at) { m_menu->popup(name, &m_window, at); });
}

void WindowNames::watchLog(QPlainTextEdit &box, const ChatLog &log)
{
    auto *names = new LogNames(box, log);
    connect(names, &LogNames::nameMenuRequested, m_menu,
            [this](const QString &name, const QPoint &at) { m_menu->popup(name, &m_window, at); });
}

// Defined here, where NameCompleter is a complete type, as the unique_ptr needs to delete it.
WindowNames::~WindowNames() = default;

void WindowNames::showIgnoredUsers()
{
    // Closing deletes the dialog, which turns the QPointer null, so the next call makes a new one.
    if (!m_dialog) {
        m_dialog = new IgnoredUsersDialog(m_ignored, &m_window);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}
