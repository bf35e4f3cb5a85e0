#include "log/loghistory.h"

#include "log/chatlog.h"
#include "log/entrystate.h"
#include "log/logbox.h"
#include "log/logentries.h"
#include "log/logstamp.h"
#include "logtext.h"

#include <QDateTime>
#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One block of what goes in: its state, and the name as the gateway sent it where the log
// shows it otherwise.
struct Line
{
    int state = -1;
    QString gatewayName;
};

} // namespace

LogHistory::LogHistory(ChatLog &log, LogBox *box, ReadBefore readBefore, QObject *parent)
    : QObject(parent), m_log(log), m_box(box), m_readBefore(std::move(readBefore))
{
    QScrollBar *bar = m_box->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value == bar->minimum())
            atTop();
    });
    // At the top already, the wheel or a key moves nothing.
    connect(m_box, &LogBox::userMoved, this, [this, bar] {
        if (bar->value() == bar->minimum())
            atTop();
    });
}

QString LogHistory::dividerText(qint64 lastAt)
{
    return tr("History until %1")
        .arg(QDateTime::fromMSecsSinceEpoch(lastAt).toString(u"yyyy-MM-dd HH:mm"_s));
}

void LogHistory::showAtStart(const QList<HistoryEntry> &entries)
{
    if (entries.isEmpty())
        return;
    insertAtTop(entries, dividerText(entries.constLast().at));
    m_oldest = entries.constFirst().id;
    m_hasEarlier = entries.size() >= page;
    m_log.follow();
}

bool LogHistory::showEarlier()
{
    if (!m_hasEarlier)
        return false;
    const QList<HistoryEntry> entries = m_readBefore(m_oldest, page);
    m_hasEarlier = entries.size() >= page;
    if (entries.isEmpty())
        return false;
    insertAtTop(entries, {});
    m_oldest = entries.constFirst().id;
    return true;
}

void LogHistory::atTop()
{
    if (!m_hasEarlier || m_loadQueued)
        return;
    // After the move that brought the view there is over.
    m_loadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_loadQueued = false;
        const QScrollBar *bar = m_box->verticalScrollBar();
        if (bar->value() == bar->minimum())
            showEarlier();
    });
}

void LogHistory::insertAtTop(const QList<HistoryEntry> &entries, const QString &divider)
{
    QString text;
    std::vector<Line> lines;
    lines.reserve(size_t(entries.size()) + 1);
    std::optional<LogStamp> stamp;
    if (m_log.timestamps())
        stamp.emplace();
    for (const HistoryEntry &e : entries) {
        if (m_shown && !m_shown(e))
            continue;
        const QString entry = e.text + u"\r\n"_s;
        const EntryInfo info = entryLayout(e.kind, e.sender, e.text);
        const qsizetype lineStart = text.size();
        if (stamp)
            text += stamp->at(e.at);
        const qsizetype from = text.size();
        const EntryInfo shown = appendForLog(text, entry, info);

        EntryState state;
        state.kind = e.kind;
        Line line;
        if (info.nameLength > 0) {
            const QStringView name = info.name(entry);
            state.nameFrom = int(from - lineStart + shown.nameFrom);
            state.nameLength = int(shown.nameLength);
            state.ownName = e.kind == EntryKind::OwnLine;
            if (QStringView(text).sliced(from + shown.nameFrom, shown.nameLength) != name)
                line.gatewayName = name.toString();
        }
        state.mention = e.namesUser() && !state.ownName;
        line.state = state.packed();
        // Each line break ends a block: the first the entry's, any after it (a line break the
        // entry held) a block of its kind alone.
        const QStringView written = QStringView(text).sliced(from);
        for (qsizetype at = written.indexOf(u'\n'); at >= 0; at = written.indexOf(u'\n', at + 1)) {
            lines.push_back(std::move(line));
            line = Line{EntryState{e.kind}.packed(), {}};
        }
    }
    if (!divider.isEmpty()) {
        appendForLog(text, divider + u"\r\n"_s);
        lines.push_back({EntryState{EntryKind::Notice}.packed(), {}});
    }

    QTextDocument *document = m_box->document();
    QScrollBar *bar = m_box->verticalScrollBar();
    // Where the view stands: the block at its top and the line of it.
    const int topLine = bar->value();
    const QTextBlock top = document->findBlockByLineNumber(topLine);
    const int topNumber = top.isValid() ? top.blockNumber() : 0;
    const int lineInTop = top.isValid() ? topLine - top.firstLineNumber() : 0;

    // The first block keeps what the box knows of it through the insertion, and so its state
    // would go with the text put in front of it: it is given back to the block its text is in.
    const QTextBlock first = document->begin();
    const int firstState = first.userState();
    const auto *firstName = dynamic_cast<const GatewayName *>(first.userData());
    const std::optional<QString> firstGatewayName =
        firstName ? std::optional<QString>(firstName->name) : std::nullopt;

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.insertText(text);
    QTextBlock block = document->begin();
    for (Line &line : lines) {
        block.setUserState(line.state);
        block.setUserData(line.gatewayName.isNull() ? nullptr
                                                    : new GatewayName(std::move(line.gatewayName)));
        block = block.next();
    }
    if (block.isValid()) {
        block.setUserState(firstState);
        block.setUserData(firstGatewayName ? new GatewayName(*firstGatewayName) : nullptr);
    }
    cursor.endEditBlock();
    m_log.insertedAtTop(int(lines.size()));

    if (m_log.isFollowing())
        return;
    // The same block at the top as before, however many lines went in above it.
    const QTextBlock kept = document->findBlockByNumber(topNumber + int(lines.size()));
    if (kept.isValid())
        m_box->jumpTo(kept.firstLineNumber() + lineInTop);
}
