#pragma once

#include "lineframer.h"

#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>

// Turns the bytes of one gateway line into text, character by character: each well-formed
// UTF-8 sequence (no overlong forms, surrogates or values past U+10FFFF; a byte order mark is
// kept as the character it is) as the character it encodes, and each byte that starts none as
// its Latin-1 character, so that no byte is ever lost and one stray byte garbles nothing
// around it. A line in plain Latin-1, with no well-formed multi-byte sequence, reads as
// Latin-1 throughout. Each line is decoded on its own.
class LineDecoder
{
public:
    // The text of line; it stays valid until the next call.
    QStringView decode(QByteArrayView line);

private:
    // Room for a line of the framer's bound without a heap allocation.
    QVarLengthArray<QChar, LineFramer::maxLineBytes> m_text;
};
