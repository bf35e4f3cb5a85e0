/*
 * Shows a stretch of one conversation around a chosen entry and lengthens it at either end as the
 * user scrolls. showEntry() has to succeed first: it opens the reader and sets the anchor, the two
 * outermost ids and the flags that tell whether more may follow. From then on atEdge() watches the
 * scroll bar and queues showOlder() or showNewer(), which read on from the outermost id and move
 * it outward. The text has one block for each entry, and the placing of the caret and of the view
 * counts on that.
 */
#include "history/historycontext.h"

#include "history/historyreader.h"
#include "history/historyresults.h"
#include "logtext.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Block numbers are used as entry counts further down, so a line from lineOf() must not contain a
// line break.
QString linesOf(const QList<HistoryEntry> &entries)
{
    QStringList lines;
    for (const HistoryEntry &entry : entries)
        lines << HistoryContext::lineOf(entry);
    return lines.join(u'\n');
}

} // namespace

HistoryContext::HistoryContext(const QString &path, QWidget *parent)
    : QWidget(parent, Qt::Window), m_reader(std::make_unique<HistoryReader>(path))
{
    setObjectName(u"historyContext"_s);
    setWindowTitle(tr("In Its Context — Quorrel"));
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(u"lblContextTitle"_s);
    m_title->setTextFormat(Qt::PlainText);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"txtContext"_s);
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setAccessibleName(tr("Entries around the one found"));
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    resize(640, 420);
    connect(m_text->verticalScrollBar(), &QScrollBar::valueChanged, this, &HistoryContext::atEdge);
}

// Defined here, where HistoryReader is a complete type, as the unique_ptr needs to delete it.
HistoryContext::~HistoryContext() = default;

QString HistoryContext::lineOf(const HistoryEntry &entry)
{
    return HistoryResults::whenText(entry.at) + u"  "_s + messageOnOneLine(entry.text);
}

// Both ways to fail come before any member or text is changed, so a failed call leaves the entry
// shown before in place.
bool HistoryContext::showEntry(qint64 id)
{
    if (!m_reader->isOpen() && !m_reader->open())
        return false;
    const std::optional<HistoryEntry> entry = m_reader->entry(id);
    if (!entry)
        return false;
    m_anchor = id;
    m_title->setText(entry->whisper
                         ? tr("Whispers with %1").arg(HistoryResults::conversationText(*entry))
                         : tr("In %1").arg(HistoryResults::conversationText(*entry)));
    // The first id names the conversation, the second is where reading starts. Each side gets up
    // to 50 entries, oldest first.
    const QList<HistoryEntry> older = m_reader->inConversation(id, id, pageSize / 2, true);
    const QList<HistoryEntry> newer = m_reader->inConversation(id, id, pageSize / 2, false);
    // A full page only means that more may follow. With exactly 50 older entries the flag is set,
    // and the next showOlder() finds none and clears it.
    m_moreOlder = older.size() == pageSize / 2;
    m_moreNewer = newer.size() == pageSize / 2;
    m_oldest = older.isEmpty() ? id : older.constFirst().id;
    m_newest = newer.isEmpty() ? id : newer.constLast().id;
    QList<HistoryEntry> all = older;
    all.append(*entry);
    all.append(newer);
    m_loadQueued = true; // the text set below moves the view through both ends
    m_text->setPlainText(linesOf(all));
    // The older entries fill the blocks before the anchor, so their count is its block number:
    // with 50 of them, blocks 0 to 49, the entry is block 50.
    QTextCursor at(m_text->document()->findBlockByNumber(int(older.size())));
    m_text->setTextCursor(at);
    markAnchor();
    m_text->centerCursor();
    m_loadQueued = false;
    return true;
}

// Marks the block the caret is in, so the caret has to be on the anchor first. FullWidthSelection
// colours the line across the view although nothing is selected.
void HistoryContext::markAnchor()
{
    QTextEdit::ExtraSelection mark;
    mark.cursor = m_text->textCursor();
    mark.cursor.clearSelection();
    mark.format.setBackground(palette().brush(QPalette::Highlight));
    mark.format.setForeground(palette().brush(QPalette::HighlightedText));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    m_text->setExtraSelections({mark});
}

bool HistoryContext::showOlder()
{
    if (!m_moreOlder)
        return false;
    const QList<HistoryEntry> older = m_reader->inConversation(m_anchor, m_oldest, pageSize, true);
    m_moreOlder = older.size() == pageSize;
    if (older.isEmpty())
        return false;
    m_oldest = older.constFirst().id;
    // The view holds: the block at its top stays there.
    QScrollBar *bar = m_text->verticalScrollBar();
    QTextDocument *document = m_text->document();
    // The scroll bar counts lines as wrapped, not blocks, so the place is noted as a block and a
    // line within it; the bar's value alone would point to other text once lines are put above.
    const QTextBlock top = document->findBlockByLineNumber(bar->value());
    const int topNumber = top.blockNumber();
    const int lineInTop = bar->value() - top.firstLineNumber();
    // The caret and the mark are cursors of the document: they stay with their entry.
    QTextCursor start(document);
    // The closing line break keeps the entry that was first in a block of its own.
    start.insertText(linesOf(older) + u'\n');
    // Each entry put in front moves the block down by one: block 3 becomes block 103 after a page
    // of 100.
    const QTextBlock kept = document->findBlockByNumber(topNumber + int(older.size()));
    bar->setValue(kept.firstLineNumber() + lineInTop);
    return true;
}

bool HistoryContext::showNewer()
{
    if (!m_moreNewer)
        return false;
    const QList<HistoryEntry> newer = m_reader->inConversation(m_anchor, m_newest, pageSize, false);
    m_moreNewer = newer.size() == pageSize;
    if (newer.isEmpty())
        return false;
    m_newest = newer.constLast().id;
    QScrollBar *bar = m_text->verticalScrollBar();
    const int value = bar->value();
    QTextCursor end(m_text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(u'\n' + linesOf(newer));
    // Text added below leaves the line numbers above unchanged, so the old value still shows the
    // same lines.
    bar->setValue(value);
    return true;
}

void HistoryContext::atEdge(int value)
{
    if (m_loadQueued)
        return;
    const QScrollBar *bar = m_text->verticalScrollBar();
    const bool top = value == bar->minimum() && m_moreOlder;
    const bool bottom = value == bar->maximum() && m_moreNewer;
    if (!top && !bottom)
        return;
    // The load waits for the event loop, so the text is not changed from within the scroll bar's
    // own signal. The flag lets further signals pass until then, so one page is queued at a time.
    m_loadQueued = true;
    QTimer::singleShot(0, this, [this, top] {
        m_loadQueued = false;
        if (top)
            showOlder();
        else
            showNewer();
    });
}
