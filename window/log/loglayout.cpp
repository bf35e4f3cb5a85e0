#include "log/loglayout.h"

#include "log/entryformats.h"
#include "log/logstyles.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

LogLayout::LogLayout(QTextDocument *document) : QPlainTextDocumentLayout(document) {}

void LogLayout::setStyles(const LogStyles *styles)
{
    m_styles = styles;
    // A block without lines is given its formats again when it is next laid out.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.clearLayout();
    requestUpdate();
}

QRectF LogLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!m_applying && block.isValid() && block.layout()->lineCount() == 0) {
        applyFormats(block);
        keepShaped(block);
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void LogLayout::keepShaped(const QTextBlock &block) const
{
    QTextLayout *layout = block.layout();
    if (layout->cacheEnabled())
        return;
    layout->setCacheEnabled(true);
    m_shaped.push_back(block.blockNumber());
    if (m_shaped.size() <= shapedBlocks)
        return;
    // A number may name another block by now (the log was cleared): at worst that block is
    // laid out again.
    const QTextBlock oldest = document()->findBlockByNumber(m_shaped.front());
    m_shaped.pop_front();
    if (!oldest.isValid() || oldest == block || !oldest.layout()->cacheEnabled())
        return;
    // A layout lets its glyphs go at the end of a layout with the cache off (clearing it
    // would drop only its lines): one without lines, laid out again if it is ever shown.
    QTextLayout *old = oldest.layout();
    old->setCacheEnabled(false);
    old->beginLayout();
    old->endLayout();
}

void LogLayout::applyFormats(const QTextBlock &block) const
{
    QList<QTextLayout::FormatRange> formats;
    if (m_styles) {
        if (const std::optional<EntryState> state = EntryState::unpacked(block.userState()))
            formats = entryFormats(block.text(), *state, *m_styles);
    }
    QTextLayout *layout = block.layout();
    if (formats.isEmpty() && layout->formats().isEmpty())
        return;
    const QScopedValueRollback applying(m_applying, true);
    m_applyingFrom = block.position();
    m_applyingLength = block.length();
    layout->setFormats(formats);
    // Setting them notes the block as changed in the document, to be reported with the next
    // edit, which would then lay it out again; reported now, the change comes back here.
    document()->markContentsDirty(m_applyingFrom, m_applyingLength);
}

void LogLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // The formats just given, within a change this layout is handling already, or alone:
    // nothing else changed, and the block is laid out next.
    if (m_applying && (m_changing || (from == m_applyingFrom && charsRemoved == m_applyingLength &&
                                      charsAdded == m_applyingLength)))
        return;
    const QScopedValueRollback changing(m_changing, true);
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
