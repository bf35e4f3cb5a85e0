#include "tabs/conversationtabs.h"

#include "clientlayout.h"
#include "conversations.h"
#include "log/chatlog.h"
#include "log/logbox.h"
#include "log/loghistory.h"
#include "logtext.h"
#include "sessionlink.h"

#include <QDateTime>
#include <QEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

ConversationTabs::ConversationTabs(SessionLink &session, ChatLog &channelLog, QLineEdit &entry,
                                   ClientLayout &layout, QWidget &window)
    : QObject(&window), m_session(session), m_channelLog(channelLog), m_entry(entry),
      m_layout(layout), m_window(window), m_bar(new QTabBar(channelLog.box()->parentWidget()))
{
    m_bar->setObjectName(u"tabConversations"_s);
    m_bar->setAccessibleName(tr("Conversations"));
    m_bar->setAccessibleDescription(
        tr("The channel, then each whisper partner; Ctrl+Page Down and Ctrl+Page Up go to the "
           "next and the one before, Alt with a number to one by its place, Ctrl+W closes a "
           "partner's"));
    // The keys move between the tabs: the focus keeps to the log, the entry line and Send.
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    m_bar->setElideMode(Qt::ElideRight);
    m_bar->setTabsClosable(true);
    m_bar->addTab(QString());
    m_bar->setTabButton(0, QTabBar::RightSide, nullptr);
    m_bar->setTabButton(0, QTabBar::LeftSide, nullptr);
    m_bar->hide();
    m_layout.setWidget(ClientLayout::Role::Tabs, m_bar);
    m_labelTimer.setSingleShot(true);
    connect(&m_labelTimer, &QTimer::timeout, this, &ConversationTabs::labelChanged);
    label(0);
    connect(m_bar, &QTabBar::currentChanged, this, &ConversationTabs::setCurrent);
    connect(m_bar, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index > 0)
            m_session.closeConversation(partnerAt(index));
    });

    const Conversations &conversations = m_session.conversations();
    connect(&conversations, &Conversations::opened, this, &ConversationTabs::opened);
    connect(&conversations, &Conversations::closed, this, &ConversationTabs::closed);
    connect(&conversations, &Conversations::changed, this, &ConversationTabs::changed);
    connect(&m_session, &SessionLink::channelChanged, this, [this] { label(0); });
    for (qsizetype index = 1; index < conversations.count(); ++index)
        opened(index);
    m_window.installEventFilter(this);
    updateLooking();
}

ConversationTabs::~ConversationTabs()
{
    // Each log before the box it fills.
    for (Partner &partner : m_partners) {
        partner.log.reset();
        delete partner.box;
    }
}

QString ConversationTabs::partnerAt(int index) const
{
    return index > 0 && index <= int(m_partners.size()) ? m_partners[size_t(index - 1)].name
                                                        : QString();
}

QString ConversationTabs::currentPartner() const
{
    return partnerAt(m_current);
}

ChatLog &ConversationTabs::logAt(int index) const
{
    return index > 0 && index <= int(m_partners.size()) ? *m_partners[size_t(index - 1)].log
                                                        : m_channelLog;
}

ChatLog *ConversationTabs::logOf(QStringView partner) const
{
    for (const Partner &p : m_partners) {
        if (partner.compare(p.name, Qt::CaseInsensitive) == 0)
            return p.log.get();
    }
    return nullptr;
}

QList<ChatLog *> ConversationTabs::logs() const
{
    QList<ChatLog *> all{&m_channelLog};
    for (const Partner &p : m_partners)
        all << p.log.get();
    return all;
}

void ConversationTabs::setCurrent(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index == m_current) {
        m_bar->setCurrentIndex(index);
        return;
    }
    LogBox *before = currentLog().box();
    const bool logHadFocus = before->hasFocus();
    m_drafts.insert(keyOf(currentPartner()), {m_entry.text(), m_entry.cursorPosition()});
    m_current = index;
    m_bar->setCurrentIndex(index);
    LogBox *now = currentLog().box();
    // The one shown first, so that the area never stands empty.
    now->show();
    before->hide();
    if (logHadFocus)
        now->setFocus(Qt::OtherFocusReason);
    const Draft draft = m_drafts.take(keyOf(currentPartner()));
    m_entry.setText(draft.text);
    m_entry.setCursorPosition(draft.caret);
    const QString partner = currentPartner();
    m_entry.setPlaceholderText(
        partner.isEmpty() ? QString() : tr("Whisper to %1").arg(shownOnOneLine(partner)));
    updateLooking();
    emit currentChanged(currentLog());
}

void ConversationTabs::next()
{
    setCurrent((m_current + 1) % count());
}

void ConversationTabs::previous()
{
    setCurrent((m_current + count() - 1) % count());
}

void ConversationTabs::closeCurrent()
{
    if (m_current > 0)
        m_session.closeConversation(currentPartner());
}

void ConversationTabs::showPartner(const QString &partner)
{
    if (partner.isEmpty())
        return;
    const qsizetype index = m_session.conversations().indexOf(partner);
    if (index > 0 && index < count()) {
        setCurrent(int(index));
        return;
    }
    m_showWhenOpened = partner;
    m_session.openConversation(partner);
}

void ConversationTabs::append(const QString &entry, const EntryInfo &info, const EntryMarks &marks)
{
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    m_kept[keyOf(marks.partner)].push_back({entry, info, marks, at});
    for (Partner &partner : m_partners) {
        if (marks.partner.compare(partner.name, Qt::CaseInsensitive) == 0) {
            partner.log->append(entry, info, marks, at);
            partner.dirty = true;
            return;
        }
    }
}

void ConversationTabs::flush()
{
    for (Partner &partner : m_partners) {
        if (std::exchange(partner.dirty, false))
            partner.log->flush();
    }
    if (m_historyWaits && m_channelLog.firstId() >= 0) {
        m_historyWaits = false;
        for (Partner &partner : m_partners)
            showHistory(partner);
    }
    labelChanged();
}

void ConversationTabs::setHistory(ReadWhispers read, qint64 upTo)
{
    m_readWhispers = std::move(read);
    m_historyUpTo = upTo;
    for (Partner &partner : m_partners)
        showHistory(partner);
}

void ConversationTabs::showHistory(Partner &partner)
{
    if (!m_readWhispers || partner.history)
        return;
    qint64 before = m_historyUpTo + 1;
    if (m_historyUpTo == beforeFirstShown) {
        before = m_channelLog.firstId();
        if (before < 0) {
            m_historyWaits = true;
            return;
        }
    }
    const QString name = partner.name;
    partner.history = new LogHistory(
        *partner.log, partner.box,
        [this, name](qint64 before, int count) { return m_readWhispers(name, before, count); },
        partner.log.get());
    partner.history->showAtStart(m_readWhispers(name, before, LogHistory::page));
}

// A box shown for the first time lays out every block it holds, which in a long conversation
// would be the tab's first switch: so it takes its place while it is empty, shown and hidden
// again at once, which paints nothing.
void ConversationTabs::settle(LogBox &box)
{
    if (!m_channelLog.box()->isVisible())
        return;
    box.setGeometry(m_channelLog.box()->geometry());
    box.show();
    box.hide();
}

void ConversationTabs::opened(qsizetype index)
{
    // Past the tabs the row holds, a conversation has none (until one before it closes).
    if (index > qsizetype(std::min(m_partners.size(), size_t(mostPartnerTabs - 1))) + 1)
        return;
    const Conversations::Conversation &conversation = m_session.conversations().at(index);
    Partner partner;
    partner.name = conversation.partner;
    QWidget *area = m_channelLog.box()->parentWidget();
    auto *box = new LogBox(area);
    partner.box = box;
    box->setObjectName(u"txtWhispers"_s);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(m_channelLog.box()->lineWrapMode());
    box->setTabChangesFocus(true);
    box->setUndoRedoEnabled(false);
    box->setFont(m_channelLog.box()->font());
    box->setTypingTarget(&m_entry);
    box->setAccessibleName(tr("Whispers with %1").arg(shownOnOneLine(partner.name)));
    box->setAccessibleDescription(m_channelLog.box()->accessibleDescription());
    box->hide();
    m_layout.setWidget(ClientLayout::Role::Log, box);
    placeBar(true);
    settle(*box);
    partner.log = std::make_unique<ChatLog>(box);
    partner.log->setObjectName(u"whisperLog"_s);
    partner.log->setTimestamps(m_channelLog.timestamps());
    partner.log->setColours(m_channelLog.colours());
    // What this session said with the partner so far, then the history above it.
    if (const auto kept = m_kept.constFind(keyOf(partner.name)); kept != m_kept.cend()) {
        for (const Kept &k : *kept)
            partner.log->append(k.entry, k.info, k.marks, k.at);
    }
    partner.log->flush();
    ChatLog &log = *partner.log;
    // The current tab stays what it was, a place further on.
    if (index <= m_current)
        ++m_current;
    m_partners.insert(m_partners.begin() + (index - 1), std::move(partner));
    showHistory(m_partners[size_t(index - 1)]);
    m_bar->blockSignals(true);
    m_bar->insertTab(int(index), QString());
    m_bar->setCurrentIndex(m_current);
    m_bar->blockSignals(false);
    label(int(index));
    log.setReadMarkerAt(conversation.marker);
    emit logMade(log);
    const QString name = conversation.partner;
    // One put in before the last the row holds pushes that one out of it.
    if (m_partners.size() > size_t(mostPartnerTabs))
        removeTab(count() - 1);
    if (!m_showWhenOpened.isEmpty() && m_showWhenOpened.compare(name, Qt::CaseInsensitive) == 0) {
        m_showWhenOpened.clear();
        setCurrent(int(index));
    }
}

void ConversationTabs::closed(qsizetype index, const QString &partner)
{
    if (index <= 0 || index > qsizetype(m_partners.size()))
        return;
    // The session let go of whoever looked at it; the window's word goes too.
    if (m_looking && m_looking->compare(partner, Qt::CaseInsensitive) == 0) {
        m_session.lookAt(*m_looking, false);
        m_looking.reset();
    }
    m_drafts.remove(keyOf(partner));
    removeTab(int(index));
    // The first conversation without a tab has room now.
    if (m_session.conversations().count() > count())
        opened(count());
}

void ConversationTabs::removeTab(int index)
{
    if (m_current == index)
        setCurrent(int(index) - 1);
    else if (m_current > index)
        --m_current;
    Partner gone = std::move(m_partners[size_t(index - 1)]);
    m_partners.erase(m_partners.begin() + (index - 1));
    m_bar->blockSignals(true);
    m_bar->removeTab(int(index));
    m_bar->setCurrentIndex(m_current);
    m_bar->blockSignals(false);
    gone.log.reset();
    delete gone.box;
    placeBar(count() > 1);
    updateLooking();
}

void ConversationTabs::changed(qsizetype index)
{
    if (index < 0 || index >= count())
        return;
    logAt(int(index)).setReadMarkerAt(m_session.conversations().at(index).marker);
    // The labels an arrival changed are shown together, once its entries are in (flush), or at
    // the next turn of the event loop where the changes come on their own.
    m_labelsDue.insert(int(index));
    if (!m_labelsQueued) {
        m_labelsQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_labelsQueued = false;
            labelChanged();
        });
    }
}

void ConversationTabs::labelChanged()
{
    if (m_labelsDue.isEmpty())
        return;
    // Each new text lays every tab of the row out again (and the buttons that close them): in a
    // flood the labels change once in labelMsec at most.
    if (m_labelsShownAt.isValid() && m_labelsShownAt.elapsed() < labelMsec) {
        if (!m_labelTimer.isActive())
            m_labelTimer.start(int(labelMsec - m_labelsShownAt.elapsed()));
        return;
    }
    // Several at once, with the row hidden meanwhile, are laid out once, as it shows again
    // before anything is painted.
    const bool hold = m_labelsDue.size() > 1 && m_bar->isVisible();
    if (hold)
        m_bar->hide();
    for (const int index : std::as_const(m_labelsDue)) {
        if (index < count())
            label(index);
    }
    m_labelsDue.clear();
    if (hold)
        m_bar->show();
    m_labelsShownAt.start();
}

// "carol (3)", with a sign before it when a whisper or a line naming the user is unread; the
// name as the log shows it, and an ampersand as itself, never as an access key.
void ConversationTabs::label(int index)
{
    const Conversations &conversations = m_session.conversations();
    if (index >= conversations.count())
        return;
    const Conversations::Conversation &c = conversations.at(index);
    const QString channel = m_session.channel();
    QString name = index == 0 ? (channel.isEmpty() ? tr("Channel") : shownOnOneLine(channel))
                              : shownOnOneLine(c.partner);
    QString text = name;
    QString said = index == 0 ? tr("The channel %1").arg(name) : tr("Whispers with %1").arg(name);
    if (c.unread > 0) {
        text += u" (%1)"_s.arg(c.unread);
        said += u", "_s + tr("%n unread", nullptr, c.unread);
    }
    if (c.forUser) {
        text = u"\u25cf "_s + text;
        said += u", "_s + tr("a whisper or a line naming you among them");
    }
    m_bar->setTabText(index, text.replace(u'&', u"&&"_s));
    m_bar->setTabToolTip(index, said);
    m_bar->setAccessibleTabName(index, said);
    m_bar->setTabTextColor(index, c.forUser ? m_bar->palette().color(QPalette::Link) : QColor());
}

void ConversationTabs::placeBar(bool shown)
{
    if (shown == m_bar->isVisible())
        return;
    m_bar->setVisible(shown);
    // At once: a box about to take the log's place takes it as it will be.
    m_layout.invalidate();
    m_layout.activate();
}

bool ConversationTabs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::ActivationChange)
        updateLooking();
    return QObject::eventFilter(watched, event);
}

// The window looks at the current tab while it is the active window.
void ConversationTabs::updateLooking()
{
    std::optional<QString> now;
    if (m_window.isActiveWindow())
        now = currentPartner();
    if (now == m_looking)
        return;
    if (m_looking)
        m_session.lookAt(*m_looking, false);
    m_looking = now;
    if (m_looking)
        m_session.lookAt(*m_looking, true);
}
