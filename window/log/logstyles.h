#pragma once

#include "entrykind.h"

#include <QColor>
#include <QPalette>
#include <QStringView>
#include <QTextCharFormat>

#include <array>
#include <initializer_list>

// The looks of the chat log made from a palette: a format for each kind of entry, a colour for
// each name, the mark of lines that name the user and the format of a link. Every text
// colour starts from the palette (its text, its highlight) or from a hue of its own and is
// then made darker or lighter until it has a contrast ratio of at least minimumContrast
// (WCAG 2 AA) against both backgrounds text can stand on, the log's (Base) and the mention
// background, so it is readable on either, in a light palette as in a dark one. No colour is
// taken from the palette as it comes: a dark palette's link colour is often below 2:1.
class LogStyles
{
public:
    static constexpr double minimumContrast = 4.5;
    static constexpr int nameColourCount = 12;
    // The hue of the mark of a line that names the user: amber, far from the blues, greys and
    // greens that desktops select text in.
    static constexpr int mentionHue = 40;

    explicit LogStyles(const QPalette &palette);

    // The format of a whole entry of this kind: its colour, and for some kinds bold or italic.
    const QTextCharFormat &entryFormat(EntryKind kind) const { return m_entries[size_t(kind)]; }
    // Other users' names, each with one of nameColourCount colours picked by nameColourIndex.
    QColor nameColour(QStringView name) const { return m_names[size_t(nameColourIndex(name))]; }
    QColor nameColour(int index) const { return m_names[size_t(index)]; }
    // The same colour as a format, for a name's characters in its entry.
    const QTextCharFormat &nameFormat(QStringView name) const
    {
        return m_nameFormats[size_t(nameColourIndex(name))];
    }
    // The user's own name: the palette's text colour, bold, unlike every other name.
    const QTextCharFormat &ownNameFormat() const { return m_ownName; }
    // Laid over the entry's own format where a line names the user: a background only.
    const QTextCharFormat &mentionFormat() const { return m_mention; }
    // A link's colour, underlined; the anchor is the link's own.
    const QTextCharFormat &linkFormat() const { return m_link; }

    // The line under the last entry read: the palette's highlight, fitted as text is.
    QColor readMarker() const { return m_readMarker; }

    QColor background() const { return m_base; }
    // The mark of a line that names the user spans the log's whole width in this colour,
    // with a bar in the other at its left edge.
    QColor mentionBackground() const { return m_mentionBackground; }
    QColor mentionBar() const { return m_mentionBar; }

    // FNV-1a (32 bits) over the UTF-16 code units, low byte first, of the case-folded name
    // (QString::toCaseFolded): fixed here, unlike qHash, so that a name keeps its colour from
    // one release to the next, and blind to case, as names are.
    static quint32 nameHash(QStringView name);
    static int nameColourIndex(QStringView name) { return int(nameHash(name) % nameColourCount); }

    // Relative luminance and contrast ratio as WCAG 2 defines them, from 0 to 1 and 1 to 21.
    static double relativeLuminance(const QColor &colour);
    static double contrastRatio(const QColor &a, const QColor &b);
    // colour made darker (on light backgrounds) or lighter (on dark ones), its hue and
    // saturation kept, until it has at least ratio against each background.
    static QColor withContrast(const QColor &colour, std::initializer_list<QColor> backgrounds,
                               double ratio = minimumContrast);

    // A fixed dark palette for the Fusion style, as a user's dark theme gives it: light text
    // on a dark base, and the toolkit's default blue link colour, below 2:1 on that base.
    static QPalette darkPalette();

private:
    QColor fitted(const QColor &colour) const;

    QColor m_base;
    QColor m_mentionBackground;
    QColor m_mentionBar;
    std::array<QTextCharFormat, size_t(EntryKind::Notice) + 1> m_entries;
    std::array<QColor, nameColourCount> m_names;
    std::array<QTextCharFormat, nameColourCount> m_nameFormats;
    QColor m_readMarker;
    QTextCharFormat m_ownName;
    QTextCharFormat m_mention;
    QTextCharFormat m_link;
};
