#pragma once

#include "entrykind.h"

#include <QString>
#include <QStringView>

// What the chat log, and everything else that shows what the gateway sent, makes of a text.
//
// Each CR LF becomes the text box's line break, and nothing else may: the text box also breaks
// a block at any other CR or LF, at U+2029 (paragraph separator) and at U+FDD0 and U+FDD1
// (which it keeps for frames), and breaks the line at U+2028 (line separator). A gateway could
// forge entries with them, so each of those is shown as a visible symbol: CR and LF as their
// control pictures, U+2028 as ↵, U+2029 as ¶, U+FDD0 and U+FDD1 as the replacement character.
// The other C0 control characters, which the text box would drop or hide, show as their
// control pictures too (U+2400 + code, DEL as U+2421); tab stays a tab.
//
// Unicode's default-ignorable characters (isDefaultIgnorable) show as the replacement
// character, which is in every font and neutral in direction: the bidirectional controls
// (U+202A to U+202E, U+2066 to U+2069, U+200E, U+200F and U+061C), with which a name or a text
// could turn round what follows it, and the characters a font draws as nothing, with which a
// name could pass for another ("al\u200Bice" for "alice"). In a name every one of them is
// shown so; in a message the zero-width joiner and non-joiner and the variation selectors stay,
// which emoji and several scripts need.
//
// Where the text is drawn (Marks::Limited), a character carries at most maxMarks combining
// marks: those after them, which would stack up over the lines above, are left out. Every
// other character stays as it is.
enum class Marks { Limited, Kept };
constexpr int maxMarks = 3;

// Appends an entry as the log shows it; info tells where its name and its message stand (by
// default, nowhere: the whole entry reads as a message). Returns the same info with those
// places in what was appended: a character left out, or a pair of surrogates shown as one
// symbol, moves them.
EntryInfo appendForLog(QString &out, QStringView entry, const EntryInfo &info = {},
                       Marks marks = Marks::Limited);

// A name, a channel or another text shown on its own on one line of the screen (the user list,
// a notification, a tool tip), by the rules for names: like appendForLog, but a CR LF is
// shown too, as its two control pictures.
QString shownOnOneLine(QStringView text);
// A message shown on its own on one line, by the rules for messages.
QString messageOnOneLine(QStringView text);

// Whether a character is one of Unicode's default-ignorable code points (Unicode 15): the
// zero-width space, joiners and non-joiner, the word joiner, U+FEFF, the soft hyphen, the
// bidirectional controls, the variation selectors, the Hangul fillers, the tags and the like.
bool isDefaultIgnorable(char32_t c);

// Whether a name holds a character that hides in it or changes how the text around it reads:
// a control character, a line or paragraph separator, or a default-ignorable character. Such a
// name is shown with symbols in it, so it is never offered to be typed as it stands.
bool holdsHiddenCharacter(QStringView name);
