#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// How many lines a text box's own layout makes of one of its blocks, laid out now if it had
// not been yet: with the box not wrapping, more than one only where the text itself breaks the
// line. For the tests and the fuzz target that read the chat log's text box back.
inline int linesInTheBox(const QTextBlock &block)
{
    block.document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineCount();
}
