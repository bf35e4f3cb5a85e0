#pragma once

#include <QStringView>

class ChatView;

// The receive path: turns the text that arrived from the gateway into chat-log entries.

// Handles the text of one arrival: cuts it at CR LF and hands each line to ProcessLine.
void ProcessData(QStringView strData, ChatView &view);

// Handles one gateway line (without its CR LF).
void ProcessLine(QStringView strLine, ChatView &view);

// Shows a line that is not an event line as it came.
void ShowRaw(QStringView strLine, ChatView &view);

// The number that text starts with: blanks, tabs and line feeds are skipped wherever they
// stand; then a sign, digits, a fraction after a full stop and an exponent are read up to the
// first character that cannot continue the number. No digits read as 0.
double LeadingNumericValue(QStringView text);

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
void ShowQuoted(ChatView &view, QStringView text);
void ShowUserInline(ChatView &view, QStringView user, QStringView text);
void SetAssignedName(ChatView &view, QStringView name);
