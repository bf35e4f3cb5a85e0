#include "log/chatlog.h"

#include "log/logbox.h"
#include "log/logfollower.h"
#include "log/loglayout.h"
#include "log/logstyles.h"
#include "logtext.h"

#include <QDateTime>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

ChatLog::ChatLog(LogBox *box, QObject *parent)
    : QObject(parent), m_box(box), m_follower(new LogFollower(box)),
      m_styles(std::make_unique<LogStyles>(box->palette()))
{
    m_box->logLayout()->setStyles(m_styles.get());
    connect(box, &LogBox::paletteChanged, this, [this] { restyle(); });
}

ChatLog::~ChatLog()
{
    delete m_follower;
    m_box->logLayout()->forgetStyles();
}

void ChatLog::append(QStringView entry, const EntryInfo &info, const EntryMarks &marks, qint64 at)
{
    m_flushDue = true;
    if (entry.isEmpty())
        return;
    ++m_pendingEntries;
    // Its first block: the box's last, which the first line pending goes on, and one for each
    // line pending before it.
    if (marks.id > 0) {
        const int block = m_box->document()->blockCount() - 1 + int(m_lines.size()) - m_blocksAbove;
        if (!m_ids.empty() && marks.id == m_ids.back().id + m_ids.back().count &&
            block == m_ids.back().block + m_ids.back().count)
            ++m_ids.back().count;
        else
            m_ids.push_back({marks.id, block});
    }
    if (m_timestamps)
        m_pending += m_stamp.at(at >= 0 ? at : QDateTime::currentMSecsSinceEpoch());
    const qsizetype from = m_pending.size();
    const EntryInfo shown = appendForLog(m_pending, entry, info);

    PendingLine line;
    line.state.kind = info.kind;
    line.continuesBlock = m_lineStart == 0;
    if (info.nameLength > 0) {
        const QStringView name = info.name(entry);
        line.state.nameFrom = int(from - m_lineStart + shown.nameFrom);
        line.state.nameLength = int(shown.nameLength);
        line.state.ownName = marks.fromUser;
        if (QStringView(m_pending).sliced(from + shown.nameFrom, shown.nameLength) != name)
            line.gatewayName = name.toString();
    }
    line.state.mention = marks.namesUser && !line.state.ownName;

    // Each line break ends a block: the first the entry's, any after it (a line break the
    // entry itself held) a block of its kind alone.
    const QStringView written = QStringView(m_pending).sliced(from);
    for (qsizetype at = written.indexOf(u'\n'); at >= 0; at = written.indexOf(u'\n', at + 1)) {
        m_lines.push_back(std::move(line));
        line = PendingLine{};
        line.state.kind = info.kind;
        m_lineStart = from + at + 1;
    }
}

void ChatLog::flush()
{
    if (!m_flushDue)
        return;
    m_flushDue = false;
    QTextDocument *document = m_box->document();
    const bool following = m_follower->isFollowing();
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    if (!m_pending.isEmpty()) {
        const QTextCursor caret = m_box->textCursor();
        const int anchor = caret.anchor();
        const int position = caret.position();
        const int top = m_box->verticalScrollBar()->value();
        QTextBlock block = document->lastBlock();
        const int before = block.length() - 1;
        // The blocks have their states before the layout hears of them: it styles those it
        // lays out at once.
        end.beginEditBlock();
        end.insertText(m_pending);
        for (PendingLine &line : m_lines) {
            if (!block.isValid())
                break;
            if (line.continuesBlock && line.state.nameLength > 0)
                line.state.nameFrom += before;
            block.setUserState(line.state.packed());
            if (!line.gatewayName.isNull())
                block.setUserData(new GatewayName(std::move(line.gatewayName)));
            block = block.next();
        }
        end.endEditBlock();
        m_pending.resize(0);
        m_lines.clear();
        m_lineStart = 0;
        // A selection stays as it was, following or not.
        if ((!following || caret.hasSelection()) &&
            (caret.anchor() != anchor || caret.position() != position)) {
            // The caret stood at the end, where the entries went in. Setting it brings it into
            // view, and the view goes back to where it was: with the view's updates off, so
            // that neither move lays out the blocks it would pass to scroll the picture.
            QTextCursor kept(document);
            kept.setPosition(anchor);
            kept.setPosition(position, QTextCursor::KeepAnchor);
            m_box->viewport()->setUpdatesEnabled(false);
            m_box->setTextCursor(kept);
            m_box->verticalScrollBar()->setValue(top);
            m_box->viewport()->setUpdatesEnabled(true);
        }
    }
    if (following) {
        m_follower->keepAtEnd();
        // A caret at the end went on with the entries; one elsewhere is brought to the end,
        // unless it holds a selection, which stays.
        const QTextCursor caret = m_box->textCursor();
        if (!caret.hasSelection() && caret.position() != end.position())
            m_box->setTextCursor(end);
    } else {
        m_follower->arrived(m_pendingEntries);
    }
    m_pendingEntries = 0;
}

QString ChatLog::text() const
{
    QString text;
    const QTextDocument *doc = m_box->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            text.append(u"\r\n");
        text.append(block.text());
    }
    return text;
}

void ChatLog::setColours(bool on)
{
    if (on == m_colours)
        return;
    m_colours = on;
    m_box->logLayout()->setStyles(on ? m_styles.get() : nullptr);
}

void ChatLog::restyle()
{
    m_styles = std::make_unique<LogStyles>(m_box->palette());
    m_box->logLayout()->setStyles(m_colours ? m_styles.get() : nullptr);
}

void ChatLog::setReadMarkerAt(qint64 id)
{
    const QTextDocument *document = m_box->document();
    // The block whose end the marker stands at: the last before the first entry after the id;
    // the last entry's when none is after it (the last block is the empty one after it).
    int block = -1;
    if (id >= 0) {
        // The first entry after the id: within the run that holds the id, or the next run's
        // first.
        const auto next = std::upper_bound(m_ids.begin(), m_ids.end(), id,
                                           [](qint64 v, const IdBlock &e) { return v < e.id; });
        std::optional<int> after;
        if (next != m_ids.begin() && id + 1 < std::prev(next)->id + std::prev(next)->count)
            after = std::prev(next)->block + int(id + 1 - std::prev(next)->id);
        else if (next != m_ids.end())
            after = next->block;
        block = document->blockCount() - 2;
        if (after)
            block = std::min(block, *after + m_blocksAbove - 1);
    }
    const QTextBlock under = document->findBlockByNumber(block);
    if (block < 0 || !under.isValid()) {
        m_box->setReadMarker({});
        return;
    }
    // At the end of that entry: what comes after it goes in after the cursor.
    QTextCursor marker(m_box->document());
    marker.setPosition(under.position() + under.length() - 1);
    m_box->setReadMarker(marker);
}

bool ChatLog::isFollowing() const
{
    return m_follower->isFollowing();
}

void ChatLog::follow()
{
    m_follower->follow();
}

void ChatLog::stopFollowing()
{
    m_follower->stopFollowing();
}

int ChatLog::unread() const
{
    return m_follower->unread();
}

std::optional<EntryName> ChatLog::nameAt(int position) const
{
    return entryName(m_box->document()->findBlock(position));
}

std::optional<EntryName> ChatLog::nameAt(QPoint point) const
{
    return entryName(m_box->cursorForPosition(point).block());
}

QStringList ChatLog::recentSpeakers(qsizetype most, int lines, QStringView ownName) const
{
    QStringList names;
    QSet<QString> seen;
    QTextBlock block = m_box->document()->lastBlock();
    for (int k = 0; k < lines && block.isValid() && names.size() < most;
         ++k, block = block.previous()) {
        const std::optional<EntryState> state = EntryState::unpacked(block.userState());
        if (!state)
            continue;
        switch (state->kind) {
        case EntryKind::Talk:
        case EntryKind::Emote:
        case EntryKind::WhisperFrom:
        case EntryKind::WhisperTo:
            break;
        default:
            continue;
        }
        std::optional<EntryName> name = entryName(block);
        if (!name || name->name == ownName || seen.contains(name->name))
            continue;
        seen.insert(name->name);
        names << std::move(name->name);
    }
    return names;
}

std::optional<Link> ChatLog::linkAt(int position) const
{
    return ::linkAt(*m_box->document(), position);
}

std::optional<Link> ChatLog::linkAt(QPoint point) const
{
    return m_box->linkAt(point);
}
