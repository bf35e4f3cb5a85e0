/*
 * Searches the document in short slices, with a zero-interval single-shot timer handing control to
 * the event loop between them. start places both cursors and runs the first slice at once; step
 * walks on from m_at, wraps at the document's end and rearms the timer; searchBlock tests one
 * block and ends the search with a signal. A cancelled search emits neither signal.
 */
#include "log/logsearch.h"

#include <QTextBlock>
#include <QTextDocument>

LogSearch::LogSearch(QTextDocument *document, QObject *parent)
    : QObject(parent), m_document(document)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &LogSearch::step);
}

void LogSearch::start(const QString &text, int from, Direction direction)
{
    cancel();
    if (text.isEmpty())
        return;
    m_text = text;
    m_direction = direction;
    m_at = QTextCursor(m_document);
    // characterCount includes the final block's separator, so the last valid position is one less.
    m_at.setPosition(std::clamp(from, 0, m_document->characterCount() - 1));
    m_start = m_at;
    m_wrapped = false;
    m_running = true;
    step();
}

void LogSearch::setDocument(QTextDocument *document)
{
    // Stops the timer first, since the cursors still belong to the old document.
    cancel();
    m_document = document;
}

void LogSearch::cancel()
{
    m_running = false;
    m_next.stop();
}

void LogSearch::step()
{
    m_clock.start();
    const bool forward = m_direction == Direction::Forward;
    const QTextBlock startBlock = m_start.block();
    const int startOffset = m_start.position() - startBlock.position();
    QTextBlock block = m_at.block();
    int offset = m_at.position() - block.position();
    // The clock is read every few hundred blocks; a block is a single entry.
    for (int blocks = 1;; ++blocks) {
        // The start block is visited twice: from offset 5 forward, the first visit takes hits at 5
        // or later, the last those at 0 to 4.
        if (searchBlock(block, offset, m_wrapped && block == startBlock, startOffset))
            return;
        const QTextBlock next = forward ? block.next() : block.previous();
        if (next.isValid()) {
            block = next;
        } else {
            m_wrapped = true;
            block = forward ? m_document->firstBlock() : m_document->lastBlock();
        }
        // A block's length counts its separator, so length - 1 is the end of its text.
        offset = forward ? 0 : block.length() - 1;
        if (blocks == m_stepBlocks || (blocks % 256 == 0 && m_clock.elapsed() >= stepMsec))
            break;
    }
    m_at.setPosition(block.position() + offset);
    m_next.start();
}

bool LogSearch::searchBlock(const QTextBlock &block, int offset, bool lastBlock, int startOffset)
{
    const QString text = block.text();
    qsizetype hit = -1;
    if (m_direction == Direction::Forward) {
        hit = text.indexOf(m_text, offset, Qt::CaseInsensitive);
        // Come round, only what lies before the start is left.
        if (lastBlock && hit >= startOffset)
            hit = -1;
    } else if (offset > 0) {
        // Backward, a hit starts before offset: at offset - 1 at the latest.
        hit = text.lastIndexOf(m_text, offset - 1, Qt::CaseInsensitive);
        // A hit exactly at the start is new here, as the first visit took only earlier ones.
        if (lastBlock && hit < startOffset)
            hit = -1;
    }
    if (hit >= 0) {
        // Cleared before the signal, so a slot may start another search.
        m_running = false;
        QTextCursor selection(m_document);
        selection.setPosition(block.position() + int(hit));
        selection.setPosition(block.position() + int(hit + m_text.size()), QTextCursor::KeepAnchor);
        emit found(selection, m_wrapped);
        return true;
    }
    if (lastBlock) {
        m_running = false;
        emit notFound();
        return true;
    }
    return false;
}
