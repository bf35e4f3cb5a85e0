#pragma once

#include <QPlainTextDocumentLayout>

#include <deque>

class LogStyles;

// The chat log's document layout: the plain text layout, with each block given the formats of
// its entry (entryFormats, from the EntryState in the block's user state) just before it is
// laid out, as a syntax highlighter gives them. The document's text and its own formats stay
// as they are, so what the log holds, a copy of it and a search in it are the same styled or
// plain. Only the blocks that are laid out, those shown or passed on the way, ever hold
// formats: a log of a million entries costs the memory of a plain one, and an arrival stays
// one insert.
//
// The latest blocks laid out, at most shapedBlocks of them, keep their shaped glyphs, so that
// painting the view again (as every arrival does) does not shape its lines anew; a block
// further back lets its glyphs go, and its lines with them, and is laid out again if it is
// ever shown.
class LogLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit LogLayout(QTextDocument *document);

    // The styles the blocks are shown in, or none for the plain log; the layout keeps the
    // pointer. Every block is laid out again in them.
    void setStyles(const LogStyles *styles);
    // Lets go of the styles before they go, without laying anything out again: the box shows
    // nothing in them any more, or is given others by the next log.
    void forgetStyles() { m_styles = nullptr; }
    const LogStyles *styles() const { return m_styles; }

    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // More than the lines of any view: a block in view never lets its glyphs go.
    static constexpr size_t shapedBlocks = 512;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void applyFormats(const QTextBlock &block) const;
    void keepShaped(const QTextBlock &block) const;

    const LogStyles *m_styles = nullptr;
    // While a block is given its formats: the change the document reports for it is this
    // layout's own, and the block is laid out right after.
    mutable bool m_applying = false;
    mutable int m_applyingFrom = 0;
    mutable int m_applyingLength = 0;
    bool m_changing = false;
    // The numbers of the blocks that keep their glyphs, the latest laid out last.
    mutable std::deque<int> m_shaped;
};
