#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

// A web address in a text: the characters [from, from + length) and what a click opens.
struct Link
{
    qsizetype from = 0;
    qsizetype length = 0;
    QUrl target;

    friend bool operator==(const Link &, const Link &) = default;
};

// The web addresses in a text, in order, none overlapping. Only two kinds are ever a link, so
// that a text can never open anything but a web page:
//   - "http://" or "https://" (in any case) and what follows, with a host;
//   - "www." and what follows, which opens as "https://" and the text.
// Either starts the text or stands after a character that is not a letter or digit, so
// "xhttp://a" is no link. An address runs until a blank, a control or format character, or a
// symbol the log shows in place of one (a control picture, U+21B5, U+00B6, U+FFFD), so the
// same text gives the same links before and after the log has shown its controls. Then a
// trailing . , ; : ! ? ' " is not part of it, nor a trailing ) ] > that has no opening one
// inside the address: "(see http://a.b/x)." links "http://a.b/x" and an emote's closing '>'
// stays out, while "http://a.b/Foo_(bar)" keeps its ')'.
// An address with a backslash, or with a user part before its host ("https://a@b"), is no link:
// a browser and Qt would read it as two different hosts ("https://good.example\@evil.example").
// The target is always the text shown, as QUrl reads it (with "https://" before a "www."
// address): no other scheme, no hidden address. A text without any ':' or '.' costs two
// vector scans and no allocation, as most entries of a busy channel are like that.
QList<Link> findLinks(QStringView text);

// What hovering a link shows: "Opens HOST", the host that a click opens, and on a line of its
// own the target. A host whose letters are of more than one script, where a look-alike may
// hide ("\u0430pple.com" with a Cyrillic 'а'), is in its ASCII (punycode) form in both; any other
// as it reads. Any control or bidirectional control the target decodes to is shown as the log
// shows them.
QString linkHoverText(const QUrl &target);
