#pragma once

#include "lineframer.h"

#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>

// Turns the bytes of one gateway line into text: as UTF-8 where they are well-formed UTF-8 (no
// overlong forms, surrogates or values past U+10FFFF; a byte order mark is kept as the
// character it is), otherwise as Latin-1, one character per byte, so that no byte is ever
// lost. Each line is decoded on its own.
class LineDecoder
{
public:
    // The text of line; it stays valid until the next call.
    QStringView decode(QByteArrayView line);

private:
    // Room for a line of the framer's bound without a heap allocation.
    QVarLengthArray<QChar, LineFramer::maxLineBytes> m_text;
};
