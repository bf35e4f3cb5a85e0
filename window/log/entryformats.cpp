/*
 * Turns an entry's text and state into format ranges, appended in the order they must overlay each
 * other.
 */
#include "log/entryformats.h"

#include "log/linkfinder.h"
#include "log/logstyles.h"

QList<QTextLayout::FormatRange> entryFormats(QStringView text, const EntryState &state,
                                             const LogStyles &styles)
{
    const int length = int(text.size());
    QList<QTextLayout::FormatRange> formats;
    formats.append({0, length, styles.entryFormat(state.kind)});
    if (state.mention)
        formats.append({0, length, styles.mentionFormat()});
    // sliced() needs a range inside the text: a name at 1 of length 5 takes at least 6 characters.
    // Length 0 means no name was kept.
    if (state.nameLength > 0 && state.nameFrom + state.nameLength <= length) {
        const QStringView name = text.sliced(state.nameFrom, state.nameLength);
        formats.append({state.nameFrom, state.nameLength,
                        state.ownName ? styles.ownNameFormat() : styles.nameFormat(name)});
    }
    // Last, so a link's format also wins inside a name.
    for (const Link &link : findLinks(text))
        formats.append({int(link.from), int(link.length), styles.linkFormat()});
    return formats;
}
