/*
 * Reads names and links back out of the log's blocks: a name from the state packed into its block,
 * a link by searching the block's text anew on each call.
 */
#include "log/logentries.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

bool hasName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Presence:
    case EntryKind::WhisperFrom:
    case EntryKind::WhisperTo:
    case EntryKind::Talk:
    case EntryKind::Emote:
    case EntryKind::OwnLine:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<EntryName> entryName(const QTextBlock &block)
{
    if (!block.isValid())
        return std::nullopt;
    const std::optional<EntryState> state = EntryState::unpacked(block.userState());
    // A block's length counts its separator, hence the - 1: a name from 3 with length 5 needs a
    // block length of at least 9.
    if (!state || !hasName(state->kind) || state->nameLength == 0 ||
        state->nameFrom + state->nameLength > block.length() - 1)
        return std::nullopt;
    // The cast is unchecked, so a block with a name may carry no user data but a GatewayName.
    const auto *kept = static_cast<const GatewayName *>(block.userData());
    return EntryName{kept ? kept->name : block.text().mid(state->nameFrom, state->nameLength),
                     block.position() + state->nameFrom, state->nameLength};
}

std::optional<Link> linkAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    const int at = position - block.position();
    for (Link link : findLinks(block.text())) {
        // The end is exclusive: a link from 4 with length 10 holds 13 but not 14, so linkAtCaret()
        // also tries caret - 1.
        if (at >= link.from && at < link.from + link.length) {
            link.from += block.position();
            return link;
        }
    }
    return std::nullopt;
}
