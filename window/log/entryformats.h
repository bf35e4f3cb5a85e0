#pragma once

#include "log/entrystate.h"

#include <QList>
#include <QStringView>
#include <QTextLayout>

class LogStyles;

// How an entry looks in the log's styles, as the formats its block's layout is given (ranges
// of the block's text, later ones laid over earlier ones): its kind's format over the whole
// entry, the mention background over it where the entry names the user, the name in its
// colour (the user's own in the own name's format) and each link in the link format. The
// text is what the block holds; a name that does not lie within it is left out.
QList<QTextLayout::FormatRange> entryFormats(QStringView text, const EntryState &state,
                                             const LogStyles &styles);
