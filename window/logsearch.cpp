/*
 * Searches a document for a text, block by block, in slices run from a zero-interval timer so that
 * the event loop gets its turn between them. A slice goes on until a block brings the result or
 * its time or block limit is reached, and then arms the timer for the next. The search wraps at
 * the document's end and finishes in the block it started in.
 */
#include "logsearch.h"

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
    // characterCount includes the final block's separator, so the last position a cursor can take
    // is one less.
    m_at.setPosition(std::clamp(from, 0, m_document->characterCount() - 1));
    m_start = m_at;
    m_wrapped = false;
    m_running = true;
    // The first slice runs here, so found or notFound can be emitted before start returns.
    step();
}

// Ends the search without emitting found or notFound.
void LogSearch::cancel()
{
    m_running = false;
    m_next.stop();
}

void LogSearch::step()
{
    m_clock.start();
    // The clock is read every few hundred blocks; a block is a single entry.
    for (int blocks = 1;; ++blocks) {
        if (searchBlock())
            return;
        if (blocks == m_stepBlocks || (blocks % 256 == 0 && m_clock.elapsed() >= stepMsec))
            break;
    }
    m_next.start();
}

bool LogSearch::searchBlock()
{
    const bool forward = m_direction == Direction::Forward;
    const QTextBlock block = m_at.block();
    const int blockStart = block.position();
    const int offset = m_at.position() - blockStart;
    // Once wrapped, only the part of the log before the start (forward) or from it (backward)
    // is left to search.
    const bool lastBlock = m_wrapped && block == m_start.block();
    const int startOffset = m_start.position() - blockStart;
    const QString text = block.text();

    // Stays -1 for a backward search at offset 0, as lastIndexOf would take a start of -1 as the
    // last character.
    qsizetype hit = -1;
    if (forward) {
        hit = text.indexOf(m_text, offset, Qt::CaseInsensitive);
        if (lastBlock && hit >= startOffset)
            hit = -1;
    } else if (offset > 0) {
        // Backward, a hit starts before offset: at offset - 1 at the latest.
        hit = text.lastIndexOf(m_text, offset - 1, Qt::CaseInsensitive);
        if (lastBlock && hit < startOffset)
            hit = -1;
    }
    if (hit >= 0) {
        // Cleared before the signal, so that a slot may start a new search without having its
        // state overwritten.
        m_running = false;
        QTextCursor selection(m_document);
        selection.setPosition(blockStart + int(hit));
        selection.setPosition(blockStart + int(hit + m_text.size()), QTextCursor::KeepAnchor);
        emit found(selection, m_wrapped);
        return true;
    }
    if (lastBlock) {
        m_running = false;
        emit notFound();
        return true;
    }

    if (forward) {
        const QTextBlock next = block.next();
        if (next.isValid()) {
            m_at.setPosition(next.position());
        } else {
            m_wrapped = true;
            m_at.movePosition(QTextCursor::Start);
        }
    } else {
        const QTextBlock previous = block.previous();
        if (previous.isValid()) {
            // length counts the block's separator: a block at 20 with length 6 gives 25, the end
            // of its text.
            m_at.setPosition(previous.position() + previous.length() - 1);
        } else {
            m_wrapped = true;
            m_at.movePosition(QTextCursor::End);
        }
    }
    return false;
}
