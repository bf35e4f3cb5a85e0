/*
 * Builds the gateway's outgoing lines, one complete line per call. Three helpers stack: userLine
 * joins head, name and flags, quoted adds the text, and withEnd closes with CR LF; the functions
 * in EventLines choose the code and the shape. Arguments are copied in as they come, so a name
 * must already be free of spaces and double quotes, and no argument may hold a CR LF, which would
 * end the line early.
 */
#include "eventlines.h"

namespace {

constexpr char flags[] = "0010";
constexpr char clientTag[] = "[CHAT]";

QByteArray withEnd(QByteArray line)
{
    line.append("\r\n");
    return line;
}

QByteArray userLine(const char *head, const QString &name)
{
    return QByteArray(head) + ' ' + name.toUtf8() + ' ' + flags;
}

// The leading space parts the text from the field before it. Quotes inside the text stay as they
// are: a "b" c goes out as "a "b" c", which still reads back whole because only the first quote
// and the line's last character delimit it.
QByteArray quoted(const QString &text)
{
    return " \"" + text.toUtf8() + '"';
}

QByteArray textLine(const char *head, const QString &text)
{
    return withEnd(head + quoted(text));
}

QByteArray userTextLine(const char *head, const QString &name, const QString &text)
{
    return withEnd(userLine(head, name) + quoted(text));
}

} // namespace

namespace EventLines {

QByteArray greeting(const QString &text)
{
    return withEnd(text.toUtf8());
}

QByteArray userHere(const QString &name)
{
    // The tag has to follow the flags to be field 5.
    return withEnd(userLine("1001 USER", name) + ' ' + clientTag);
}

QByteArray userJoined(const QString &name)
{
    return withEnd(userLine("1002 JOIN", name) + ' ' + clientTag);
}

QByteArray userLeft(const QString &name)
{
    return withEnd(userLine("1003 LEAVE", name));
}

QByteArray whisperFrom(const QString &name, const QString &text)
{
    return userTextLine("1004 WHISPER", name, text);
}

QByteArray talk(const QString &name, const QString &text)
{
    return userTextLine("1005 TALK", name, text);
}

QByteArray channel(const QString &channel)
{
    return textLine("1007 CHANNEL", channel);
}

QByteArray whisperTo(const QString &name, const QString &text)
{
    return userTextLine("1010 WHISPERTO", name, text);
}

QByteArray channelFull(const QString &channel)
{
    return textLine("1013 CHANNELFULL", channel);
}

QByteArray channelMissing(const QString &channel)
{
    return textLine("1014 NOCHANNEL", channel);
}

QByteArray channelRestricted(const QString &channel)
{
    return textLine("1015 RESTRICTED", channel);
}

QByteArray info(const QString &text)
{
    return textLine("1016 INFO", text);
}

QByteArray notice(const QString &text)
{
    return textLine("1018 INFO", text);
}

QByteArray error(const QString &text)
{
    return textLine("1019 ERROR", text);
}

QByteArray emote(const QString &name, const QString &text)
{
    return userTextLine("1023 EMOTE", name, text);
}

QByteArray assignedName(const QString &name)
{
    return withEnd("2010 NAME " + name.toUtf8());
}

} // namespace EventLines
