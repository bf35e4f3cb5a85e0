#include "receivepath.h"

#include "chatview.h"
#include "leadingnumericvalue.h"
#include "splittext.h"

#include <QLatin1StringView>
#include <QString>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView crlf = u"\r\n";

// The parts of an entry that the view is told of: the user's name and the message.
struct NamePart
{
    QStringView text;
};
struct MessagePart
{
    QStringView text;
};

struct Builder
{
    QChar *begin;
    QChar *out;
    EntryInfo info;

    void put(QStringView part)
    {
        std::copy(part.begin(), part.end(), out);
        out += part.size();
    }
    void put(QLatin1StringView part)
    {
        for (char c : part)
            *out++ = QLatin1Char(c);
    }
    void put(NamePart part)
    {
        info.nameFrom = out - begin;
        info.nameLength = part.text.size();
        put(part.text);
    }
    void put(MessagePart part)
    {
        info.messageFrom = out - begin;
        info.messageLength = part.text.size();
        put(part.text);
    }
};

qsizetype sizeOf(QStringView part)
{
    return part.size();
}
qsizetype sizeOf(QLatin1StringView part)
{
    return part.size();
}
qsizetype sizeOf(NamePart part)
{
    return part.text.size();
}
qsizetype sizeOf(MessagePart part)
{
    return part.text.size();
}

// Builds one entry from its parts, adds the CR LF that ends every entry, and shows it as an
// entry of this kind. The entry is the one allocation a line costs; its parts are copied
// straight into it.
template<typename... Parts>
void show(ChatView &view, EntryKind kind, const Parts &...parts)
{
    QString entry((qsizetype(0) + ... + sizeOf(parts)) + crlf.size(), Qt::Uninitialized);
    Builder builder{entry.data(), entry.data(), {}};
    builder.info.kind = kind;
    (builder.put(parts), ...);
    builder.put(crlf);
    view.ShowTxt(entry, builder.info);
}

// What the handlers of an event line are given.
struct EventFields
{
    QStringView f3;
    QStringView f5;
    QStringView quoted;
};

struct EventRow
{
    double code;
    int fieldsNeeded; // a line with fewer fields is shown raw
    void (*handle)(ChatView &, const EventFields &);
};

// clang-format off
const std::array<EventRow, 18> eventTable{{
    {1001, 5, [](ChatView &v, const EventFields &f) { ShowUserHere(v, f.f3, f.f5); }},
    {1002, 5, [](ChatView &v, const EventFields &f) { ShowUserJoined(v, f.f3, f.f5); }},
    {1003, 4, [](ChatView &v, const EventFields &f) { ShowUserLeft(v, f.f3); }},
    {1004, 4, [](ChatView &v, const EventFields &f) { ShowMessageFrom(v, f.f3, f.quoted); }},
    {1005, 4, [](ChatView &v, const EventFields &f) { ShowUserTalk(v, f.f3, f.quoted); }},
    {1006, 0, [](ChatView &v, const EventFields &f) { ShowBroadcast(v, f.quoted); }},
    {1007, 0, [](ChatView &v, const EventFields &f) { ShowJoinedChannel(v, f.quoted); }},
    {1009, 4, [](ChatView &, const EventFields &) { IgnoreEvent(); }},
    {1010, 4, [](ChatView &v, const EventFields &f) { ShowMessageTo(v, f.f3, f.quoted); }},
    {1013, 0, [](ChatView &v, const EventFields &f) { ShowChannelFull(v, f.quoted); }},
    {1014, 0, [](ChatView &v, const EventFields &f) { ShowChannelMissing(v, f.quoted); }},
    {1015, 0, [](ChatView &v, const EventFields &f) { ShowChannelRestricted(v, f.quoted); }},
    {1016, 0, [](ChatView &v, const EventFields &f) { ShowQuoted(v, f.quoted, EntryKind::Info); }},
    {1018, 0, [](ChatView &v, const EventFields &f) { ShowQuoted(v, f.quoted, EntryKind::Info); }},
    // The view hears first that a refusal comes, to tell which line it answers.
    {1019, 0, [](ChatView &v, const EventFields &f) {
        v.lineRefused();
        ShowQuoted(v, f.quoted, EntryKind::Error);
    }},
    {1023, 4, [](ChatView &v, const EventFields &f) { ShowUserInline(v, f.f3, f.quoted); }},
    {2010, 3, [](ChatView &v, const EventFields &f) { SetAssignedName(v, f.f3); }},
    {3000, 0, [](ChatView &v, const EventFields &f) { ShowQuoted(v, f.quoted, EntryKind::Error); }},
}};
// clang-format on

const EventRow *findRow(double code)
{
    for (const EventRow &row : eventTable) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

} // namespace

void ProcessData(QStringView strData, ChatView &view)
{
    const ArrivalScope arrival(view);
    forEachPiece(strData, crlf, [&](QStringView line) { ProcessLine(line, view); });
}

// A line feed that leads a line is taken for the rest of a CR LF that was split in two, and
// dropped; only that one.
void ProcessLine(QStringView strLine, ChatView &view)
{
    ProcessLineAsIs(strLine.startsWith(u'\n') ? strLine.sliced(1) : strLine, view);
}

// An event line, as the gateway sends it (its CR LF and a leftover line feed already cut off):
//
//   line   = code { SP field } [ SP DQUOTE text [DQUOTE] ]
//   code   = four characters whose leading numeric value is 1001 to 3000
//
// The head is what stands before the first double quote, less the character just before it;
// cut at spaces it gives the fields: field 1 the code, field 3 the user, field 5 the client.
// The quoted text runs from after the first double quote to the end of the line, less a
// closing double quote. Every other line is raw and shown as it came.
void ProcessLineAsIs(QStringView line, ChatView &view)
{
    const double lead = LeadingNumericValue(line.first(std::min<qsizetype>(4, line.size())));
    if (!(lead >= 1001 && lead <= 3000)) {
        ShowRaw(line, view);
        return;
    }

    QStringView head = line;
    EventFields fields;
    const qsizetype quote = line.indexOf(u'"');
    if (quote >= 0) {
        head = line.first(std::max<qsizetype>(quote - 1, 0));
        fields.quoted = line.sliced(quote + 1);
        if (fields.quoted.endsWith(u'"'))
            fields.quoted.chop(1);
    }

    std::array<QStringView, 5> field;
    const qsizetype count = forEachPiece(head, u" ", [&, k = 0](QStringView piece) mutable {
        if (k < int(field.size()))
            field[size_t(k)] = piece;
        ++k;
    });

    const EventRow *row = findRow(count > 0 ? LeadingNumericValue(field[0]) : 0.0);
    if (!row)
        return; // a code the table does not know is dropped
    if (count < row->fieldsNeeded) {
        ShowRaw(line, view);
        return;
    }
    fields.f3 = field[2];
    fields.f5 = field[4];
    row->handle(view, fields);
}

void ShowRaw(QStringView strLine, ChatView &view)
{
    show(view, EntryKind::Raw, strLine);
}

void ShowUserHere(ChatView &view, QStringView user, QStringView client)
{
    show(view, EntryKind::Presence, NamePart{user}, " is here using "_L1, client);
    view.userPresent(user, client);
}

void ShowUserJoined(ChatView &view, QStringView user, QStringView client)
{
    show(view, EntryKind::Presence, NamePart{user}, " joined using "_L1, client);
    view.userJoined(user, client);
}

void ShowUserLeft(ChatView &view, QStringView user)
{
    show(view, EntryKind::Presence, NamePart{user}, " left"_L1);
    view.userLeft(user);
}

void ShowMessageFrom(ChatView &view, QStringView user, QStringView text)
{
    show(view, EntryKind::WhisperFrom, "<From: "_L1, NamePart{user}, "> "_L1, MessagePart{text});
    view.messageReceived(ChatView::Message::WhisperFrom, user, text);
}

void ShowUserTalk(ChatView &view, QStringView user, QStringView text)
{
    show(view, EntryKind::Talk, "<"_L1, NamePart{user}, "> "_L1, MessagePart{text});
    view.messageReceived(ChatView::Message::Talk, user, text);
}

void ShowBroadcast(ChatView &view, QStringView text)
{
    show(view, EntryKind::Broadcast, "Broadcast Message: "_L1, MessagePart{text});
}

void ShowJoinedChannel(ChatView &view, QStringView channel)
{
    show(view, EntryKind::ChannelJoined, "Joined Channel: "_L1, channel);
    view.channelJoined(channel);
}

void IgnoreEvent() {}

void ShowMessageTo(ChatView &view, QStringView user, QStringView text)
{
    show(view, EntryKind::WhisperTo, "<To: "_L1, NamePart{user}, "> "_L1, MessagePart{text});
}

void ShowChannelFull(ChatView &view, QStringView channel)
{
    show(view, EntryKind::ChannelRefused, "Channel "_L1, channel, " is full"_L1);
}

void ShowChannelMissing(ChatView &view, QStringView channel)
{
    show(view, EntryKind::ChannelRefused, "Channel "_L1, channel, " does not exist"_L1);
}

void ShowChannelRestricted(ChatView &view, QStringView channel)
{
    show(view, EntryKind::ChannelRefused, "Channel "_L1, channel, " is restricted"_L1);
}

void ShowQuoted(ChatView &view, QStringView text, EntryKind kind)
{
    show(view, kind, MessagePart{text});
}

void ShowUserInline(ChatView &view, QStringView user, QStringView text)
{
    show(view, EntryKind::Emote, "<"_L1, NamePart{user}, " "_L1, MessagePart{text}, ">"_L1);
    view.messageReceived(ChatView::Message::Emote, user, text);
}

void SetAssignedName(ChatView &view, QStringView name)
{
    show(view, EntryKind::Info, "Assigned Name: "_L1, name);
    view.nameAssigned(name.toString());
}
