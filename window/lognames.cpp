#include "lognames.h"

#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A block's user state: the name's distance from the block's end, then its length in the low
// byte. A name longer than that, or an entry longer than an int holds, has none.
constexpr int lengthBits = 8;
constexpr qsizetype longestName = (1 << lengthBits) - 1;
constexpr qsizetype farthest = (qsizetype(1) << (31 - lengthBits)) - 1;

bool hasName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Presence:
    case EntryKind::WhisperFrom:
    case EntryKind::WhisperTo:
    case EntryKind::Talk:
    case EntryKind::Emote:
        return true;
    default:
        return false;
    }
}

} // namespace

LogNames::LogNames(QPlainTextEdit &box)
    : QObject(&box), m_box(box), m_blocks(box.document()->blockCount())
{
    connect(box.document(), &QTextDocument::contentsChange, this, &LogNames::placePending);
    box.viewport()->installEventFilter(this);
}

bool LogNames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        const auto *click = static_cast<QContextMenuEvent *>(event);
        const QString name = nameAt(click->pos());
        if (!name.isEmpty()) {
            emit nameMenuRequested(name, click->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LogNames::appended(QStringView entry, const EntryInfo &info)
{
    if (entry.isEmpty())
        return;
    // The entry's line as the log shows it, character for character, without its CR LF.
    const qsizetype shown = entry.size() - 2;
    const qsizetype fromEnd = shown - info.nameFrom;
    const bool kept = hasName(info.kind) && info.nameLength > 0 && info.nameLength <= longestName &&
                      fromEnd <= farthest && info.nameFrom + info.nameLength <= shown;
    m_pending.push_back(kept ? int(fromEnd << lengthBits | info.nameLength) : -1);
}

// The entries told of are the last blocks, before the empty one that the last line break
// begins, as long as each made one.
void LogNames::placePending()
{
    const int blocks = m_box.document()->blockCount();
    const qsizetype added = blocks - m_blocks;
    m_blocks = blocks;
    if (m_pending.empty())
        return;
    if (added == qsizetype(m_pending.size())) {
        QTextBlock block = m_box.document()->lastBlock();
        for (auto it = m_pending.rbegin(); it != m_pending.rend() && block.isValid(); ++it) {
            block = block.previous();
            if (block.isValid())
                block.setUserState(*it);
        }
    }
    m_pending.clear();
}

QString LogNames::nameAt(QPoint viewportPos) const
{
    const QTextCursor at = m_box.cursorForPosition(viewportPos);
    const QTextBlock block = at.block();
    const int state = block.userState();
    if (state < 0)
        return {};
    const int length = state & int(longestName);
    const int from = block.length() - 1 - (state >> lengthBits);
    if (from < 0)
        return {};
    // Between the name's first and last characters as drawn, on its line.
    QTextCursor start(block);
    start.setPosition(block.position() + from);
    QTextCursor end(block);
    end.setPosition(block.position() + from + length);
    const QRect first = m_box.cursorRect(start);
    const QRect last = m_box.cursorRect(end);
    const bool inside = first.top() == last.top()
                            ? viewportPos.x() >= first.left() && viewportPos.x() < last.left() &&
                                  viewportPos.y() >= first.top() &&
                                  viewportPos.y() <= first.bottom()
                            : at.position() >= start.position() && at.position() < end.position();
    return inside ? block.text().mid(from, length) : QString();
}
