/*
 * Stores forEachPiece's views as owned strings, which may outlive text's buffer.
 */
#include "splittext.h"

qsizetype SplitText(QStringView text, QStringList &pieces, QStringView delimiter)
{
    return forEachPiece(text, delimiter, [&](QStringView p) { pieces.append(p.toString()); });
}
