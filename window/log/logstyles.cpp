#include "log/logstyles.h"

#include <QBrush>
#include <QFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Where a colour starts from before it is fitted to the backgrounds.
enum class Source {
    Text,      // the palette's text colour
    MutedText, // the text colour taken part of the way towards the background
    Hue,       // a hue of its own
};

struct KindStyle
{
    EntryKind kind;
    Source source;
    int hue = 0;        // degrees, for Source::Hue
    int saturation = 0; // percent, for Source::Hue
    bool bold = false;
    bool italic = false;
};

// Talk, the bulk of a channel, keeps the palette's text; what the gateway or the client says
// of itself is muted; whispers, broadcasts, channels and errors each have a hue of their own.
// clang-format off
constexpr std::array<KindStyle, size_t(EntryKind::Notice) + 1> kindStyles{{
    {EntryKind::Raw,            Source::MutedText},
    {EntryKind::Presence,       Source::Hue,  150, 30},
    {EntryKind::WhisperFrom,    Source::Hue,  290, 70},
    {EntryKind::WhisperTo,      Source::Hue,  250, 40},
    {EntryKind::Talk,           Source::Text},
    {EntryKind::Emote,          Source::Text,   0,  0, false, true},
    {EntryKind::Broadcast,      Source::Hue,   30, 90, true},
    {EntryKind::ChannelJoined,  Source::Hue,  120, 60, true},
    {EntryKind::ChannelRefused, Source::Hue,    0, 60},
    {EntryKind::Info,           Source::Hue,  180, 70},
    {EntryKind::Error,          Source::Hue,    0, 85, true},
    {EntryKind::OwnLine,        Source::Hue,  210, 45},
    {EntryKind::Notice,         Source::MutedText, 0, 0, false, true},
}};
// clang-format on

constexpr bool inKindOrder()
{
    for (size_t k = 0; k < kindStyles.size(); ++k) {
        if (kindStyles[k].kind != EntryKind(k))
            return false;
    }
    return true;
}
static_assert(inKindOrder(), "one style for each kind, in the order of EntryKind");

constexpr int nameSaturation = 70;

// The luminance at which black and white have the same contrast with a colour: a background
// above it takes darker text, one below it lighter text.
const double middleLuminance = std::sqrt(1.05 * 0.05) - 0.05;

QColor mixed(const QColor &from, const QColor &to, double share)
{
    auto mix = [&](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())),
                            float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())));
}

double channelLuminance(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

LogStyles::LogStyles(const QPalette &palette)
    : m_base(palette.color(QPalette::Active, QPalette::Base))
{
    const bool lightBase = relativeLuminance(m_base) > middleLuminance;
    const QColor farEnd = lightBase ? QColor(Qt::black) : QColor(Qt::white);

    // A tint of amber, a hue apart from any selection colour a desktop uses, kept faint enough
    // that text of any hue has room to reach the contrast on it, and strong enough to stand
    // out from the base in a light palette as in a dark one.
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor amber = QColor::fromHsl(mentionHue, 230, lightBase ? 128 : 140);
    for (int percent = lightBase ? 30 : 35; percent >= 10; percent -= 5) {
        m_mentionBackground = mixed(m_base, amber, percent / 100.0);
        if (contrastRatio(m_mentionBackground, farEnd) >= 9.0)
            break;
    }
    m_mention.setBackground(m_mentionBackground);
    // The bar at the mark's left edge: the amber itself, as far from both as a line needs.
    m_mentionBar = withContrast(amber, {m_base, m_mentionBackground}, 3.0);

    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // A hue's starting lightness: a mid-dark colour on a light base, a mid-light one on a dark.
    const int lightness = lightBase ? 38 : 70;
    auto ofHue = [&](int hue, int saturation) {
        return QColor::fromHsl(hue, saturation * 255 / 100, lightness * 255 / 100);
    };

    for (const KindStyle &style : kindStyles) {
        QColor colour = text;
        if (style.source == Source::MutedText)
            colour = mixed(text, m_base, 0.4);
        else if (style.source == Source::Hue)
            colour = ofHue(style.hue, style.saturation);
        QTextCharFormat &format = m_entries[size_t(style.kind)];
        format.setForeground(fitted(colour));
        if (style.bold)
            format.setFontWeight(QFont::Bold);
        if (style.italic)
            format.setFontItalic(true);
    }

    for (int k = 0; k < nameColourCount; ++k) {
        m_names[size_t(k)] = fitted(ofHue(15 + k * 360 / nameColourCount, nameSaturation));
        m_nameFormats[size_t(k)].setForeground(m_names[size_t(k)]);
    }
    m_readMarker = fitted(highlight);

    m_ownName.setForeground(fitted(text));
    m_ownName.setFontWeight(QFont::Bold);

    m_link.setForeground(fitted(palette.color(QPalette::Active, QPalette::Link)));
    m_link.setFontUnderline(true);
}

QColor LogStyles::fitted(const QColor &colour) const
{
    return withContrast(colour, {m_base, m_mentionBackground});
}

quint32 LogStyles::nameHash(QStringView name)
{
    quint32 hash = 2166136261u;
    auto add = [&hash](char16_t unit) {
        hash = (hash ^ (unit & 0xffu)) * 16777619u;
        hash = (hash ^ (unit >> 8)) * 16777619u;
    };
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c < u'\x80'; });
    if (ascii) {
        // What case folding makes of ASCII, without a copy of the name.
        for (QChar c : name) {
            const char16_t u = c.unicode();
            add(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        }
    } else {
        for (QChar c : name.toString().toCaseFolded())
            add(c.unicode());
    }
    return hash;
}

double LogStyles::relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channelLuminance(rgb.redF()) + 0.7152 * channelLuminance(rgb.greenF()) +
           0.0722 * channelLuminance(rgb.blueF());
}

double LogStyles::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// HSL lightness moves each channel one way, so the contrast only grows with each step; black
// or white, where the steps end, have the most contrast a background allows.
QColor LogStyles::withContrast(const QColor &colour, std::initializer_list<QColor> backgrounds,
                               double ratio)
{
    if (backgrounds.size() == 0)
        return colour;
    const bool darker = relativeLuminance(*backgrounds.begin()) > middleLuminance;
    auto enough = [&](const QColor &c) {
        return std::all_of(backgrounds.begin(), backgrounds.end(),
                           [&](const QColor &back) { return contrastRatio(c, back) >= ratio; });
    };
    const QColor hsl = colour.toHsl();
    const int hue = std::max(hsl.hslHue(), 0);
    const int saturation = hsl.hslSaturation();
    QColor out = colour.toRgb();
    for (int lightness = hsl.lightness(); !enough(out);) {
        if (lightness == (darker ? 0 : 255))
            break;
        lightness += darker ? -1 : 1;
        out = QColor::fromHsl(hue, saturation, lightness).toRgb();
    }
    return out;
}

QPalette LogStyles::darkPalette()
{
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor disabled(127, 127, 127);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0, 0, 255));
    p.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}
