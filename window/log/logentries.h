#pragma once

#include "log/entrystate.h"
#include "log/linkfinder.h"

#include <QString>
#include <QTextBlockUserData>

#include <optional>

class QTextBlock;
class QTextDocument;

// The name of a talk, emote, whisper or presence entry (or the user's own line) as the gateway
// sent it, and where the log shows it: [position, position + length) of the document.
struct EntryName
{
    QString name;
    int position = 0;
    int length = 0;

    friend bool operator==(const EntryName &, const EntryName &) = default;
};

// Kept with a block whose name the log shows otherwise than the gateway sent it (a control
// character shown as its symbol): the name as it came. Other blocks keep nothing.
class GatewayName : public QTextBlockUserData
{
public:
    explicit GatewayName(QString name) : name(std::move(name)) {}
    QString name;
};

// The entry's name in a block, or none: a block that is no entry, an entry of another kind or
// one whose name is not kept.
std::optional<EntryName> entryName(const QTextBlock &block);
// The link on the character at position (a link's target is always its text), its place as
// positions of the document.
std::optional<Link> linkAt(const QTextDocument &document, int position);
