#pragma once

#include <QByteArray>
#include <QString>

// The lines the local gateway sends, each encoded as UTF-8 and ended by CR LF:
//
//   line     = greeting / event
//   greeting = text                                      ; no code: the client shows it raw
//   event    = code SP WORD [ SP name SP flags [ SP tag ] ] [ SP DQUOTE text DQUOTE ]
//   code     = 4DIGIT                                    ; 1001 to 2010
//   WORD     = upper-case word naming the event          ; USER, JOIN, TALK, ...
//   name     = a user name, never with a space or a double quote
//   flags    = 4DIGIT                                    ; always 0010 here
//   tag      = "[CHAT]"                                  ; the client the user has
//
// The client splits the part before the first double quote at spaces (field 3 the name,
// field 5 the tag) and takes the text between the first double quote and the line's last
// character, so the closing quote always ends the line.
namespace EventLines {

QByteArray greeting(const QString &text);

// 1001 USER name 0010 [CHAT]
QByteArray userHere(const QString &name);
// 1002 JOIN name 0010 [CHAT]
QByteArray userJoined(const QString &name);
// 1003 LEAVE name 0010
QByteArray userLeft(const QString &name);
// 1004 WHISPER name 0010 "text"
QByteArray whisperFrom(const QString &name, const QString &text);
// 1005 TALK name 0010 "text"
QByteArray talk(const QString &name, const QString &text);
// 1007 CHANNEL "channel"
QByteArray channel(const QString &channel);
// 1010 WHISPERTO name 0010 "text"
QByteArray whisperTo(const QString &name, const QString &text);
// 1013 CHANNELFULL "channel"
QByteArray channelFull(const QString &channel);
// 1014 NOCHANNEL "channel"
QByteArray channelMissing(const QString &channel);
// 1015 RESTRICTED "channel"
QByteArray channelRestricted(const QString &channel);
// 1016 INFO "text"
QByteArray info(const QString &text);
// 1018 INFO "text"
QByteArray notice(const QString &text);
// 1019 ERROR "text"
QByteArray error(const QString &text);
// 1023 EMOTE name 0010 "text"
QByteArray emote(const QString &name, const QString &text);
// 2010 NAME name
QByteArray assignedName(const QString &name);

} // namespace EventLines
