#include "frmbot.h"

#include "accountdialog.h"
#include "accountsettings.h"
#include "afterfirstframe.h"
#include "clientlayout.h"
#include "connectionstatus.h"
#include "corelink.h"
#include "desktop/desktopnotifier.h"
#include "desktop/messagealert.h"
#include "desktop/taskbarmark.h"
#include "desktop/trayicon.h"
#include "embeddedsession.h"
#include "entry/entrykeys.h"
#include "entry/entryspelling.h"
#include "entry/namecompleter.h"
#include "entry/onelinevalidator.h"
#include "focuscycle.h"
#include "history/windowhistory.h"
#include "log/chatlog.h"
#include "log/findbar.h"
#include "log/logbox.h"
#include "log/logzoom.h"
#include "menukey.h"
#include "names/namemenu.h"
#include "names/userlistpanel.h"
#include "names/windownames.h"
#include "presencefilter.h"
#include "seampeer.h"
#include "sessionlink.h"
#include "statusline.h"
#include "tabs/conversationtabs.h"
#include "windowplace.h"
#include "windowview.h"

#include <QApplication>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr auto crlf = "\r\n"_L1;
constexpr const char *captionConnect = QT_TRANSLATE_NOOP("frmBot", "&Connect");
constexpr const char *captionDisconnect = QT_TRANSLATE_NOOP("frmBot", "&Disconnect");

// The client area below the menu bar, in pixels, at the designed size.
constexpr QSize clientSize = ClientLayout::designedSize;

// Quorrel's icon in the sizes drawn from its SVG at build time that a window's frame and a
// task switcher show. Each is decoded as it is added, so the large ones, which a desktop takes
// from the menu entry's icon anyway, would cost the start a few milliseconds.
QIcon quorrelIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(u":/icons/%1x%1/quorrel.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace

frmBot::frmBot(AccountSettings *settings, const QString &logDirectory, QWidget *parent)
    : QMainWindow(parent), m_settings(settings ? settings : new AccountSettings({}, this)),
      m_windowSettings(m_settings->fileName())
{
    m_session = new SessionLink(this);
    m_embedded = new EmbeddedSession(*m_settings, logDirectory, this);
    setUp();
    m_session->attach(m_embedded->windowPeer());
    // The window's choice is the session's from the start.
    m_session->setLogFileEnabled(m_menus.mnuLogFile->isChecked());
}

frmBot::frmBot(AccountSettings *settings, std::unique_ptr<CoreLink> link, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_windowSettings(m_settings->fileName()),
      m_core(std::move(link))
{
    m_session = new SessionLink(this);
    setUp();
    wireCore();
    // What came since this window was last shown this core's entries.
    m_session->resumeAfter(m_windowSettings.seenUpTo(m_core->describe()));
    m_core->attach();
}

// A window of a core: attached, it shows the core's session; the core gone, it says so, in
// the log and the status line, and attaches again by itself.
void frmBot::wireCore()
{
    // Only a window attached to a core has it, after Account.
    m_mnuStopCore = new QAction(tr("&Stop the Core…"), mnuFile);
    m_mnuStopCore->setObjectName(u"mnuStopCore"_s);
    mnuFile->insertAction(mnuSep1, m_mnuStopCore);
    connect(m_mnuStopCore, &QAction::triggered, this, &frmBot::mnuStopCore_Click);
    m_lblStatus->setAttachment(tr("Attaching to the core"));
    // So that the core notifies once on this machine, and not while a window has the focus.
    const QByteArray machine = QSysInfo::machineUniqueId();
    m_session->setMachine(machine.isEmpty() ? QSysInfo::machineHostName()
                                            : QString::fromLatin1(machine));
    connect(m_core.get(), &CoreLink::attached, this, [this] {
        m_session->attach(m_core->peer());
        m_lblStatus->setAttachment(tr("Attached to the core (%1)").arg(m_core->describe()));
        if (std::exchange(m_connectWhenAttached, false) && !m_session->wantsConnection())
            m_session->connectToGateway();
    });
    connect(m_core.get(), &CoreLink::lost, this, [this](const QString &reason) {
        const bool wasAttached = m_session->isAttached();
        m_session->detach();
        const qint64 wait = m_core->reattachPolicy().due().remainingTime();
        m_lblStatus->setAttachment(tr("The core went away; attaching again in %1 s")
                                       .arg(std::max<qint64>(1, (wait + 999) / 1000)));
        if (wasAttached)
            m_view->showEntry(u"The core went away (%1); attaching again"_s.arg(reason) + crlf,
                              EntryInfo{EntryKind::Notice}, {});
    });
    connect(m_session, &SessionLink::passwordAsked, this, [this] {
        if (const std::optional<QString> password = askCorePassword())
            m_session->givePassword(*password);
    });
    connect(m_core.get(), &CoreLink::incompatible, this, [this](const Hello &core) {
        const QString text =
            tr("This window (%1) cannot attach to the core at %2 (%3): they speak different "
               "versions of the seam (%4 and %5). Restart the core from the same installation "
               "as this window, or start this window with --no-core to run on its own once "
               "the core is stopped.")
                .arg(m_core->ownHello().program, m_core->describe(), core.program)
                .arg(m_core->ownHello().version)
                .arg(core.version);
        m_lblStatus->setAttachment(tr("The core speaks another version"));
        m_view->showEntry(text + crlf, EntryInfo{EntryKind::Notice}, {});
        if (const QString platform = QGuiApplication::platformName();
            platform != u"offscreen"_s && platform != u"minimal"_s)
            QMessageBox::warning(this, u"Quorrel"_s, text);
    });
}

void frmBot::connectAtStart()
{
    if (!m_core) {
        mnuConnect_Click();
        return;
    }
    if (m_session->isAttached()) {
        if (!m_session->wantsConnection())
            m_session->connectToGateway();
        return;
    }
    m_connectWhenAttached = true;
}

std::optional<QString> frmBot::askCorePassword()
{
    // No one answers a box on a screen no one sees (the offscreen platform of a test run).
    if (const QString platform = QGuiApplication::platformName();
        platform == u"offscreen"_s || platform == u"minimal"_s)
        return std::nullopt;
    bool ok = false;
    const QString password = QInputDialog::getText(
        this, u"Quorrel"_s,
        tr("The core at %1 has no keychain to give it the password of %2. Type it here: the "
           "core keeps it in memory only, until it stops.")
            .arg(m_core->describe(), m_settings->accountName()),
        QLineEdit::Password, {}, &ok);
    return ok ? std::optional<QString>(password) : std::nullopt;
}

void frmBot::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && m_core)
        m_session->setFocused(isActiveWindow());
    QMainWindow::changeEvent(event);
}

bool frmBot::confirmStopCore()
{
    return QMessageBox::question(
               this, u"Quorrel"_s,
               tr("Stop the core? Its connection to the gateway ends, and every window attached "
                  "to it is left without it."),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void frmBot::mnuStopCore_Click()
{
    if (!m_core || !confirmStopCore())
        return;
    m_core->sendStop();
}

void frmBot::setUp()
{
    setWindowTitle(u"Quorrel"_s);
    buildControls();

    auto *taskbar = new TaskbarMark(*this);
    m_alert = new MessageAlert(*this, [taskbar] { taskbar->mark(); });
    m_view = std::make_unique<WindowView>(
        *m_log, *m_alert,
        WindowView::Hooks{[this](const QString &name) { showNameBox(name); },
                          [this](const QString &name) { showChangedName(name); }});
    m_session->setView(m_view.get());
    connect(m_session, &SessionLink::stateChanged, this, &frmBot::showConnectionState);
    // What waited to be sent and never went can be brought back with Up.
    connect(m_session, &SessionLink::unsent, this,
            [this](const QStringList &lines) { m_history.addUnsent(lines); });
    connect(m_session, &SessionLink::sendAnswered, this, &frmBot::answerSend);

    buildMenus();
    wireNotifications();

    // Below the client area.
    m_lblStatus = new StatusLine(this);
    statusBar()->addWidget(m_lblStatus, 1);
    m_status = new ConnectionStatus(*m_lblStatus, *m_session);
    connect(m_session, &SessionLink::waitingChanged, m_lblStatus, &StatusLine::setWaiting);
    connect(m_session, &SessionLink::logProblem, m_lblStatus, &StatusLine::setProblem);
    connect(m_session, &SessionLink::hiddenChanged, m_lblStatus, &StatusLine::setHiddenLines);
    // Joins and leaves kept out of the log while View > Joins and Leaves is off; the log file
    // keeps them all the same.
    auto *presence = new PresenceFilter(this);
    presence->setShowPresence(m_menus.mnuJoinsAndLeaves->isChecked());
    connect(m_menus.mnuJoinsAndLeaves, &QAction::toggled, presence,
            &PresenceFilter::setShowPresence);
    connect(presence, &PresenceFilter::hiddenChanged, m_lblStatus, &StatusLine::setHiddenPresence);
    m_view->setPresenceFilter(presence);
    wireNames();
    wireHistory(*presence);
    wireTabs();

    int menuHeight = menuBar()->heightForWidth(clientSize.width());
    if (menuHeight < 0)
        menuHeight = menuBar()->sizeHint().height();
    resize(clientSize.width(), clientSize.height() + menuHeight + statusBar()->sizeHint().height());
    WindowPlace::restore(*this, m_windowSettings);

    txtChat->setFocus();
}

frmBot::~frmBot()
{
    // The session goes first: nothing it reports to is gone before it.
    delete m_embedded;
    m_core.reset();
    delete m_session;
    m_tabs.reset();
}

void frmBot::buildControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    auto *layout = new ClientLayout(client);

    auto *box = new LogBox(client);
    txtChat = box;
    txtChat->setObjectName(u"txtChat"_s);
    txtChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtChat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtChat->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtChat->setTabChangesFocus(true);
    // The log grows for the whole run; an undo history would keep a second copy of it.
    txtChat->setUndoRedoEnabled(false);

    m_log = std::make_unique<ChatLog>(box, this);
    m_log->setObjectName(u"chatLog"_s);

    txtSend = new QLineEdit(client);
    txtSend->setObjectName(u"txtSend"_s);
    txtSend->setValidator(new OneLineValidator(txtSend));
    box->setTypingTarget(txtSend);

    cmdSend = new QPushButton(tr("Send"), client);
    cmdSend->setObjectName(u"cmdSend"_s);
    cmdSend->setDefault(true);

    m_fraUsers = new UserListPanel(&m_session->users(), client);
    m_fraFind = new FindBar(txtChat, client);
    layout->setWidget(ClientLayout::Role::Log, txtChat);
    layout->setWidget(ClientLayout::Role::Users, m_fraUsers);
    layout->setWidget(ClientLayout::Role::Find, m_fraFind);
    layout->setWidget(ClientLayout::Role::Entry, txtSend);
    layout->setWidget(ClientLayout::Role::Send, cmdSend);
    connect(m_fraUsers, &UserListPanel::whisperRequested, this, &frmBot::whisperTo);

    setTabOrder(txtChat, txtSend);
    setTabOrder(txtSend, cmdSend);
    // Enter anywhere in the window is a click on Send.
    m_keys = new EntryKeys(*txtSend, *cmdSend, m_history, this);
    for (QObject *control : std::initializer_list<QObject *>{txtChat, txtSend, cmdSend})
        m_keys->watch(control);
    connect(cmdSend, &QPushButton::clicked, this, &frmBot::cmdSend_Click);
    wireAccessibility();
}

void frmBot::buildMenus()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(u"mnuFile"_s);
    mnuConnect = mnuFile->addAction(tr(captionConnect));
    mnuConnect->setObjectName(u"mnuConnect"_s);
    m_mnuAccount = mnuFile->addAction(tr("&Account…"));
    m_mnuAccount->setObjectName(u"mnuAccount"_s);
    mnuSep1 = mnuFile->addSeparator();
    mnuSep1->setObjectName(u"mnuSep1"_s);
    mnuExit = mnuFile->addAction(tr("E&xit"));
    mnuExit->setObjectName(u"mnuExit"_s);
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuConnect, &QAction::triggered, this, &frmBot::mnuConnect_Click);
    connect(m_mnuAccount, &QAction::triggered, this, &frmBot::mnuAccount_Click);
    connect(mnuExit, &QAction::triggered, this, &frmBot::mnuExit_Click);

    // What each choice of the View and Settings menus does, from the start.
    m_menus.setup(*menuBar(), m_windowSettings);
    m_fraUsers->setVisible(m_menus.mnuUsers->isChecked());
    m_log->setTimestamps(m_menus.mnuTimestamps->isChecked());
    m_log->setColours(m_menus.mnuColours->isChecked());
    m_alert->setEnabled(m_menus.mnuAlerts->isChecked());
    connect(m_menus.mnuUsers, &QAction::toggled, m_fraUsers, &QWidget::setVisible);
    // Every tab's log alike.
    connect(m_menus.mnuTimestamps, &QAction::toggled, this, [this](bool on) {
        m_log->setTimestamps(on);
        if (m_tabs)
            for (ChatLog *log : m_tabs->logs())
                log->setTimestamps(on);
    });
    connect(m_menus.mnuColours, &QAction::toggled, this, [this](bool on) {
        m_log->setColours(on);
        if (m_tabs)
            for (ChatLog *log : m_tabs->logs())
                log->setColours(on);
    });
    connect(m_menus.mnuFind, &QAction::triggered, m_fraFind, &FindBar::open);
    connect(m_fraFind, &FindBar::aboutToShowHit, this,
            [this] { (m_tabs ? m_tabs->currentLog() : *m_log).stopFollowing(); });
    connect(m_menus.mnuLogFile, &QAction::toggled, m_session, &SessionLink::setLogFileEnabled);
    connect(m_menus.mnuAlerts, &QAction::toggled, m_alert, &MessageAlert::setEnabled);

    m_zoom = new LogZoom(*txtChat, m_windowSettings);
    connect(m_menus.mnuZoomIn, &QAction::triggered, m_zoom, &LogZoom::zoomIn);
    connect(m_menus.mnuZoomOut, &QAction::triggered, m_zoom, &LogZoom::zoomOut);
    connect(m_menus.mnuActualSize, &QAction::triggered, m_zoom, &LogZoom::actualSize);
    connect(m_menus.mnuFont, &QAction::triggered, m_zoom, [this] { m_zoom->chooseFont(this); });
    m_help.setup(*menuBar(), this);
}

// The alert decides which messages are meant for the user; each of them is a notification too,
// which a click brings the window up from and which go once the window is active.
void frmBot::wireNotifications()
{
    m_notifier = new DesktopNotifier(this);
    m_notifier->setObjectName(u"notifier"_s);
    m_notifier->setEnabled(m_menus.mnuNotifications->isChecked());
    m_notifier->setShowMessage(m_menus.mnuNotificationMessage->isChecked());
    connect(m_menus.mnuNotifications, &QAction::toggled, m_notifier,
            [this](bool on) { m_notifier->setEnabled(on); });
    connect(m_menus.mnuNotificationMessage, &QAction::toggled, m_notifier,
            [this](bool on) { m_notifier->setShowMessage(on); });
    // Attached to a core, the core chooses the one window of this machine that notifies, and
    // none while a window has the focus; a window on its own notifies of what it is told.
    const auto notify = [this](ChatView::Message kind, const QString &user, const QString &text) {
        if (kind == ChatView::Message::WhisperFrom)
            m_notifier->notify(user, {}, text);
        else
            // An emote's text goes on from its sender's name, as the log shows it.
            m_notifier->notify(user, m_session->channel(),
                               kind == ChatView::Message::Emote ? user + u' ' + text : text);
    };
    if (m_core)
        connect(m_session, &SessionLink::notifyAsked, m_notifier, notify);
    else
        connect(m_alert, &MessageAlert::messageForUser, m_notifier, notify);
    connect(m_alert, &MessageAlert::windowActivated, m_notifier, &DesktopNotifier::closeAll);
    connect(m_notifier, &DesktopNotifier::activationRequested, this, &frmBot::bringToFront);
    // A whisper's opens the whispers with its sender.
    connect(m_notifier, &DesktopNotifier::whisperActivated, this, [this](const QString &sender) {
        if (m_tabs)
            m_tabs->showPartner(sender);
    });

    // The tray marks the same messages, until the window is active again.
    m_tray = new TrayIcon(*this, *mnuConnect, *mnuExit);
    m_tray->setObjectName(u"trayIcon"_s);
    // Until the tray has been looked for, after the first frame.
    m_menus.mnuCloseToTray->setEnabled(false);
    connect(m_tray, &TrayIcon::availabilityChanged, m_menus.mnuCloseToTray, &QAction::setEnabled);
    connect(m_alert, &MessageAlert::messageForUser, m_tray, [this] { m_tray->markUnread(); });
    connect(m_alert, &MessageAlert::windowActivated, m_tray, &TrayIcon::clearUnread);
}

// Names a screen reader says for the window's own controls (the list and the find bar name
// theirs), and F6 between the log, the entry line and the list.
void frmBot::wireAccessibility()
{
    txtChat->setAccessibleName(tr("Chat log"));
    txtChat->setAccessibleDescription(tr("What was said and what happened, the newest last"));
    txtSend->setAccessibleName(tr("Message"));
    txtSend->setAccessibleDescription(
        tr("A line for the channel, or a command such as /w name to whisper; Enter sends it, "
           "Up and Down bring back the lines sent before"));
    cmdSend->setAccessibleName(tr("Send"));
    cmdSend->setAccessibleDescription(tr("Sends the message line"));

    m_areas = new FocusCycle(*this);
    m_areas->addArea(txtChat, {m_fraFind});
    m_areas->addArea(txtSend, {cmdSend});
    m_areas->addArea(m_fraUsers->lstUsers, {m_fraUsers});
    // Shift+F10 opens the menu of what is at the log's caret or the list's current row, as the
    // context-menu key does.
    m_menuKey = new MenuKey(this);
    m_menuKey->watch(txtChat);
    m_menuKey->watch(m_fraUsers->lstUsers);
}

// The tabs of the conversations over the log: the keys that move between them, the name
// menu's Whisper that shows a partner's, and what goes with the tab shown (the find bar, the
// names that completion offers first, the log F6 goes to).
void frmBot::wireTabs()
{
    auto *layout = static_cast<ClientLayout *>(centralWidget()->layout());
    m_tabs = std::make_unique<ConversationTabs>(*m_session, *m_log, *txtSend, *layout, *this);
    m_tabs->setObjectName(u"conversationTabs"_s);
    m_view->setTabs(m_tabs.get());
    for (ChatLog *log : m_tabs->logs().sliced(1))
        wireLog(*log);
    connect(m_tabs.get(), &ConversationTabs::logMade, this, &frmBot::wireLog);
    connect(m_tabs.get(), &ConversationTabs::currentChanged, this, [this](ChatLog &log) {
        m_areas->setTarget(m_fraFind->log(), log.box());
        m_fraFind->setLog(log.box());
        m_names->setRecentLog(log);
        m_menus.mnuCloseTab->setEnabled(m_tabs->current() > 0);
    });
    m_menus.mnuCloseTab->setEnabled(false);
    connect(m_menus.mnuNextTab, &QAction::triggered, m_tabs.get(), &ConversationTabs::next);
    connect(m_menus.mnuPreviousTab, &QAction::triggered, m_tabs.get(), &ConversationTabs::previous);
    connect(m_menus.mnuCloseTab, &QAction::triggered, m_tabs.get(),
            &ConversationTabs::closeCurrent);
    for (int place = 1; place <= 9; ++place) {
        auto *key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + place)), this);
        key->setObjectName(u"tabKey%1"_s.arg(place));
        connect(key, &QShortcut::activated, m_tabs.get(),
                [this, place] { m_tabs->setCurrent(place - 1); });
    }
    // Whisper in the menu on a name shows the whispers with them; the list's double click and
    // Enter still put a whisper into the entry line.
    connect(&m_names->menu(), &NameMenu::whisperRequested, this, [this](const QString &name) {
        m_tabs->showPartner(name);
        txtSend->setFocus(Qt::OtherFocusReason);
    });
}

void frmBot::wireLog(ChatLog &log)
{
    LogBox *box = log.box();
    m_keys->watch(box);
    m_menuKey->watch(box);
    m_names->watchLog(*box, log);
    m_zoom->addBox(*box);
}

// Through the tray, which knows whether the window was hidden there and keeps the program from
// ending with its last window only while it is.
void frmBot::bringToFront()
{
    m_tray->bringUp();
}

void frmBot::setProfileName(const QString &name, bool isDefault)
{
    setWindowTitle(isDefault ? u"Quorrel"_s : u"Quorrel — "_s + name);
    m_notifier->setProfileName(isDefault ? QString() : name);
}

void frmBot::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    m_session->ShowTxt(strTxt, info);
}

QString frmBot::strName() const
{
    return m_session->strName();
}

// The caption tells what a click on it does: connect while the user wants no connection,
// disconnect from the user's Connect on, whatever became of the connection since.
void frmBot::showConnectionState()
{
    mnuConnect->setText(tr(m_session->wantsConnection() ? captionDisconnect : captionConnect));
}

// The entry line has lost its selection by now, if the click was elsewhere: whether it holds a
// command that went out is the keys' to tell.
void frmBot::whisperTo(const QString &name)
{
    txtSend->setText(whisperLine(name, txtSend->text(), m_keys->commandKept()));
    txtSend->setFocus(Qt::OtherFocusReason);
}

// Names: Tab completes them, a right-click on one in the list or the log opens its menu, and
// an ignored user's lines are held back and counted in the status line.
void frmBot::wireNames()
{
    m_names = new WindowNames(
        m_session->ignoreList(), m_session->users(), *txtChat, *m_log,
        [this] { return m_session->strName(); }, *this);
    m_keys->setCompleter(&m_names->completer());
    m_view->setCompleter(&m_names->completer());
    connect(m_menus.mnuIgnored, &QAction::triggered, m_names, &WindowNames::showIgnoredUsers);
    connect(
        m_fraUsers, &UserListPanel::nameMenuRequested, this,
        [this](const QString &name, const QPoint &at) { m_names->menu().popup(name, this, at); });

    // Spelling in the entry line: never the names of the channel, the whisper partners or the
    // user's own.
    m_spelling = new EntrySpelling(*txtSend, m_windowSettings, [this](QStringView word) {
        const QString name = word.toString();
        return m_session->users().rowOf(word) >= 0 || m_names->completer().whisperedWith(name) ||
               name.compare(m_session->strName(), Qt::CaseInsensitive) == 0;
    });
    m_spelling->setObjectName(u"entrySpelling"_s);
    connect(m_menus.mnuSpellLanguage, &QMenu::aboutToShow, m_spelling,
            [this] { m_spelling->fillLanguageMenu(m_menus.mnuSpellLanguage); });
}

// The history: the session keeps what the log shows once a file is given (openHistory); its
// search and its settings open from the menus.
void frmBot::wireHistory(PresenceFilter &presence)
{
    m_historyKept =
        new WindowHistory(*m_log, *m_lblStatus, m_embedded ? &m_embedded->session() : nullptr,
                          m_settings->fileName(), *this);
    m_historyKept->setObjectName(u"windowHistory"_s);
    // The joins and leaves of earlier runs are kept out of the log as the new ones are.
    m_historyKept->setShown([&presence](const HistoryEntry &entry) {
        return entry.kind != EntryKind::Presence || presence.showsPresence();
    });
    m_menus.mnuSearchHistory->setEnabled(false);
    m_menus.mnuHistory->setEnabled(false);
    connect(m_menus.mnuSearchHistory, &QAction::triggered, m_historyKept,
            &WindowHistory::showSearch);
    connect(m_menus.mnuHistory, &QAction::triggered, m_historyKept, &WindowHistory::showSettings);
}

void frmBot::openHistory(const QString &path)
{
    m_historyKept->open(path);
    // The partners' tabs show their whispers from the history as the channel's log shows it.
    if (m_historyKept->readsWhispers())
        m_tabs->setHistory(
            [history = m_historyKept](const QString &partner, qint64 before, int count) {
                return history->whispersWith(partner, before, count);
            },
            m_core ? ConversationTabs::beforeFirstShown : m_historyKept->shownUpTo());
    m_menus.mnuSearchHistory->setEnabled(true);
    // A core keeps its history as its own settings say.
    m_menus.mnuHistory->setEnabled(!m_core);
}

// Modal as the box of a name has always been, but it runs no event loop of its own: the session
// goes on while it is open, and the view holds what the log would show after it.
void frmBot::showNameBox(const QString &name)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, u"Quorrel"_s, name, QMessageBox::Ok, this);
    box->setObjectName(u"nameBox"_s);
    // The name comes from the gateway: show it as it is, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(true);
    connect(box, &QDialog::finished, this, &frmBot::nameBoxClosed);
    box->show();
}

void frmBot::nameBoxClosed()
{
    m_view->nameBoxClosed();
}

void frmBot::showChangedName(const QString &name)
{
    if (!m_changedName) {
        m_changedName =
            new QMessageBox(QMessageBox::NoIcon, u"Quorrel"_s, name, QMessageBox::Ok, this);
        m_changedName->setObjectName(u"changedNameBox"_s);
        m_changedName->setTextFormat(Qt::PlainText);
        m_changedName->setAttribute(Qt::WA_DeleteOnClose);
        m_changedName->setWindowModality(Qt::NonModal);
        m_changedName->show();
        return;
    }
    m_changedName->setText(name);
}

void frmBot::endProgram()
{
    QCoreApplication::exit(0);
}

void frmBot::mnuConnect_Click()
{
    if (!m_session->wantsConnection())
        m_session->connectToGateway();
    else
        m_session->disconnectFromGateway();
}

void frmBot::mnuAccount_Click()
{
    AccountDialog dialog(*m_settings, this);
    dialog.exec();
    // Reconnecting turned off ends a wait for it.
    m_session->accountChanged();
}

// A window attached to a core ends alone: the core stays connected.
void frmBot::mnuExit_Click()
{
    WindowPlace::save(*this, m_windowSettings);
    keepSeenUpTo();
    if (!m_core)
        m_session->close();
    endProgram();
}

void frmBot::keepSeenUpTo()
{
    if (m_core && m_session->lastId() > 0)
        m_windowSettings.setSeenUpTo(m_core->describe(), m_session->lastId());
}

void frmBot::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // What the first frame can do without waits until it is shown: the icon's first picture
    // loads the toolkit's image readers, the tray is a round trip on the session bus, and the
    // spelling's dictionary takes longer to read than the rest of the start (on a thread of
    // its own, which underlines what was typed meanwhile once it is there).
    if (!m_firstFrameAsked && windowHandle()) {
        m_firstFrameAsked = true;
        new AfterFirstFrame(windowHandle(), [this] {
            m_spelling->loadDictionary();
            setWindowIcon(quorrelIcon());
            m_tray->start();
        });
    }
}

void frmBot::closeEvent(QCloseEvent *event)
{
    WindowPlace::save(*this, m_windowSettings);
    keepSeenUpTo();
    // With Close to the Tray on, the frame's close only hides the window; the connection stays.
    if (m_menus.mnuCloseToTray->isChecked() && m_tray->hideWindow()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void frmBot::cmdSend_Click()
{
    if (!m_session->canSend())
        return;
    // In a partner's tab a line goes to them, but one that begins with "/", which goes as it
    // was typed; nothing typed, nothing whispered.
    m_sentTo = m_tabs->currentPartner();
    m_sent = txtSend->text();
    m_sentAsWhisper = !m_sentTo.isEmpty() && !m_sent.startsWith(u'/');
    if (m_sentAsWhisper && m_sent.isEmpty())
        return;
    // The line goes, and is echoed, when the gateway will take it; a line that cannot go
    // stays in the entry line. The session answers at once when it runs in this process.
    m_session->send(m_sent, m_sentTo);
}

void frmBot::answerSend(const SendQueue::Added &added)
{
    if (!added.queued) {
        // Refused while connected: the session could not send at all otherwise.
        if (!added.refusal.isEmpty())
            ShowTxt(added.refusal + crlf);
        return;
    }
    m_history.add(added.line);
    ChatLog *log = m_sentTo.isEmpty() ? m_log.get() : m_tabs->logOf(m_sentTo);
    if (log)
        log->follow();
    // What the user typed since it went stays, as does another tab's draft.
    if (txtSend->text() != m_sent || m_tabs->currentPartner() != m_sentTo)
        return;
    // A whisper from a partner's tab is a chat line there: the gateway's 1010 is its echo.
    if (added.command && !m_sentAsWhisper) {
        // It stays, selected whole, so the next line typed replaces it instead of joining it.
        m_keys->keepCommand();
        return;
    }
    txtSend->clear();
    txtSend->setFocus();
}
