#pragma once

#include "entrykind.h"

#include <QString>
#include <QStringView>

// Whether text names name as a whole word, without regard to case: the characters on either
// side of it, if any, are not letters, digits, marks or '_'. An empty name is never named.
bool mentions(QStringView text, QStringView name);

// What an entry says of the user, decided before it is shown, and which entry of the session it
// is and in which conversation.
struct EntryMarks
{
    // The entry's name is the user's own, in any case: their echo, or their line as the
    // gateway hands it back.
    bool fromUser = false;
    // Its message names the user as a whole word (mentions): a talk, emote, whisper or
    // broadcast that does, whoever sent it.
    bool namesUser = false;
    // Its number in the session, one above the entry shown before it; 0 for an entry that a
    // view puts in itself.
    qint64 id = 0;
    // The whisper partner in whose conversation the entry also is, as the session spells the
    // partner (Conversations): a whisper from or to them, or the gateway's refusal of a whisper
    // sent from their conversation. Empty for an entry of the channel's alone.
    QString partner;

    friend bool operator==(const EntryMarks &, const EntryMarks &) = default;
};

// The marks of an entry for the user whose assigned name is ownName (none while it is empty).
EntryMarks entryMarks(QStringView entry, const EntryInfo &info, QStringView ownName);
