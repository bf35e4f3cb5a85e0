#pragma once

#include "entrykind.h"

#include <QStringView>

class ChatView;

// The receive path: turns the text that arrived from the gateway into chat-log entries.

// Handles the text of one arrival: cuts it at CR LF and hands each line to ProcessLine, all of
// it as one arrival of view.
void ProcessData(QStringView strData, ChatView &view);

// Handles one gateway line (without its CR LF); a line feed that leads it is dropped.
void ProcessLine(QStringView strLine, ChatView &view);

// Handles a line as it stands, a leading line feed included: ProcessLine less its first step.
// A piece cut from a long line comes here, since a line feed that leads it is the gateway's own.
void ProcessLineAsIs(QStringView line, ChatView &view);

// Shows a line that is not an event line as it came.
void ShowRaw(QStringView strLine, ChatView &view);

// One handler per row of the event table.
void ShowUserHere(ChatView &view, QStringView user, QStringView client);
void ShowUserJoined(ChatView &view, QStringView user, QStringView client);
void ShowUserLeft(ChatView &view, QStringView user);
void ShowMessageFrom(ChatView &view, QStringView user, QStringView text);
void ShowUserTalk(ChatView &view, QStringView user, QStringView text);
void ShowBroadcast(ChatView &view, QStringView text);
void ShowJoinedChannel(ChatView &view, QStringView channel);
void IgnoreEvent();
void ShowMessageTo(ChatView &view, QStringView user, QStringView text);
void ShowChannelFull(ChatView &view, QStringView channel);
void ShowChannelMissing(ChatView &view, QStringView channel);
void ShowChannelRestricted(ChatView &view, QStringView channel);
// The quoted text alone: the gateway's own information (1016, 1018) or error (1019, 3000).
void ShowQuoted(ChatView &view, QStringView text, EntryKind kind);
void ShowUserInline(ChatView &view, QStringView user, QStringView text);
void SetAssignedName(ChatView &view, QStringView name);
