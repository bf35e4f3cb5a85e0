/*
 * Watches one line edit, keeps the list of its misspelt words, and draws and offers corrections
 * from that list. A change of the text, the switch, the language or the added words, or a
 * dictionary's arrival, leads to recheck(), which rebuilds m_misspelt and repaints the overlay;
 * the overlay and the menu only read the list. The dictionary is read on a worker thread that
 * shares just a result holder with this object, and the result goes into the checker on the
 * object's own thread. Picking a language or destroying the object drops a read still under way
 * first.
 */
#include "entry/entryspelling.h"

#include "windowsettings.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFont>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QThread>

using namespace Qt::StringLiterals;

// Lies over the entry line, as large as it, lets every click through to it and draws the
// underlines of the misspelt words where the line shows them.
class EntrySpelling::Underline : public QWidget
{
public:
    Underline(QLineEdit &line, const EntrySpelling &spelling)
        : QWidget(&line), m_line(line), m_spelling(spelling)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(line.rect());
        // A child added to a parent that is already visible stays hidden until it is shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QList<SpellWord> &words = m_spelling.misspelt();
        if (words.isEmpty() || !m_spelling.isEnabled())
            return;
        // The line's text laid out as the line lays it out; the caret tells where the line
        // has scrolled it to.
        const QString text = m_line.displayText();
        QTextLayout layout(text, m_line.font());
        layout.beginLayout();
        QTextLine row = layout.createLine();
        layout.endLayout();
        if (!row.isValid())
            return;
        // With the caret rectangle's left at 95 and the caret 140 into the laid-out text, shift is
        // 95 + 5 - 140 = -40: the line is scrolled 40 pixels, and the words' positions move with
        // it.
        const QRect caret = m_line.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The line's caret rectangle starts five pixels before the caret.
        const qreal shift = caret.left() + 5 - row.cursorToX(m_line.cursorPosition());
        const QFontMetricsF metrics(m_line.font());
        // Caret top plus ascent is the baseline; the wave runs two pixels below it.
        const qreal y = caret.top() + metrics.ascent() + 2;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Words scrolled out of view get positions outside the line, and the clip cuts their waves
        // off.
        painter.setClipRect(m_line.rect().adjusted(2, 0, -2, 0));
        painter.setPen(QPen(QColor(Qt::red), 1));
        for (const SpellWord &word : words) {
            const qreal from = shift + row.cursorToX(int(word.from));
            const qreal to = shift + row.cursorToX(int(word.from + word.length));
            QPainterPath wave(QPointF(from, y));
            // From 10 to 15 the wave goes to 12 up, 14 down and 15 up: the loop runs up to a half
            // step past the end, and std::min pulls the last point back to the word's edge.
            constexpr qreal half = 2.0;
            bool up = true;
            for (qreal x = from + half; x < to + half; x += half, up = !up)
                wave.lineTo(std::min(x, to), up ? y - 1.5 : y);
            painter.drawPath(wave);
        }
    }

private:
    QLineEdit &m_line;
    const EntrySpelling &m_spelling;
};

EntrySpelling::EntrySpelling(QLineEdit &line, WindowSettings &settings,
                             std::function<bool(QStringView)> isName,
                             const QStringList &searchPaths)
    : QObject(&line), m_line(line), m_settings(settings), m_isName(std::move(isName))
{
    if (!searchPaths.isEmpty())
        m_checker.setSearchPaths(searchPaths);
    m_checker.setOwnWords(m_settings.ownWords());
    // Set directly, since setEnabled() would write the setting back and call recheck(), which
    // needs m_underline to exist.
    m_enabled = m_settings.isOn(WindowSettings::spellCheck);
    m_underline = new Underline(line, *this);
    line.installEventFilter(this);
    connect(&line, &QLineEdit::textChanged, this, &EntrySpelling::recheck);
    // The line scrolls its text with the caret.
    connect(&line, &QLineEdit::cursorPositionChanged, m_underline, qOverload<>(&QWidget::update));
    recheck();
}

EntrySpelling::~EntrySpelling()
{
    // A QThread must have finished before it is deleted, so destruction may wait here for a read.
    dropLoad();
}

void EntrySpelling::loadDictionary()
{
    // setLanguage() sets this flag too, so a language picked before the first load is not replaced
    // by the saved one.
    if (m_loadAsked)
        return;
    m_loadAsked = true;
    // What the thread needs is copied here, so it does not reach into m_checker or m_settings
    // while this thread uses them.
    const QStringList paths = m_checker.searchPaths();
    const QString saved = m_settings.spellLanguage();
    const QString system = SpellChecker::systemLocaleName();
    // Both lambdas hold the result, so it lives until the last of them is gone.
    auto read = std::make_shared<SpellDictionary>();
    m_loader.reset(QThread::create([paths, saved, system, read] {
        *read = SpellChecker::read(paths, saved);
        if (!read->isValid())
            *read = SpellChecker::read(paths, SpellChecker::systemLanguageIn(paths, system));
    }));
    m_loader->setObjectName(u"spellLoader"_s);
    QThread *loader = m_loader.get();
    // With this as the context, the lambda runs in this object's thread, from its event loop.
    connect(loader, &QThread::finished, this, [this, loader, read] {
        // A language picked meanwhile has taken its place.
        if (m_loader.get() != loader)
            return;
        // finished is emitted while the thread is still winding up; wait() lets it end before it
        // is deleted.
        m_loader->wait();
        m_loader.reset();
        m_checker.use(std::move(*read));
        recheck();
        emit dictionaryReady();
    });
    m_loader->start();
}

void EntrySpelling::dropLoad()
{
    if (!m_loader)
        return;
    // Disconnected before the wait, so that the result is not used. A call already queued can
    // still arrive, but finds m_loader null and returns.
    m_loader->disconnect(this);
    m_loader->wait();
    m_loader.reset();
}

void EntrySpelling::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    m_settings.set(WindowSettings::spellCheck, on);
    recheck();
}

void EntrySpelling::recheck()
{
    // Cleared first, so that with the check off or no dictionary the repaint wipes the old waves.
    // The entries are positions in the text and hold only until it changes.
    m_misspelt.clear();
    if (m_enabled && m_checker.hasDictionary()) {
        const QString text = m_line.text();
        for (const SpellWord &word : wordsToCheck(text, m_isName)) {
            if (!m_checker.isCorrect(QStringView(text).sliced(word.from, word.length)))
                m_misspelt.append(word);
        }
    }
    m_underline->update();
}

void EntrySpelling::setLanguage(const QString &language)
{
    m_loadAsked = true;
    dropLoad();
    m_checker.setLanguage(language);
    m_settings.setSpellLanguage(language);
    recheck();
}

void EntrySpelling::fillLanguageMenu(QMenu *menu)
{
    menu->clear();
    auto *group = new QActionGroup(menu);
    const QStringList languages = m_checker.languages();
    if (languages.isEmpty()) {
        menu->addAction(tr("No dictionary installed"))->setEnabled(false);
        return;
    }
    for (const QString &language : languages) {
        const QLocale locale(language);
        // For "de_DE" the item reads "Deutsch (de_DE)"; a code without a native name is shown as
        // it is.
        const QString name = locale.nativeLanguageName().isEmpty()
                                 ? language
                                 : u"%1 (%2)"_s.arg(locale.nativeLanguageName(), language);
        QAction *item = menu->addAction(name);
        item->setData(language);
        item->setCheckable(true);
        item->setChecked(language == m_checker.language());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, language] { setLanguage(language); });
    }
}

QMenu *EntrySpelling::menuAt(int position, QWidget *parent)
{
    QMenu *menu = m_line.createStandardContextMenu();
    // setParent() without the flags would reset them and turn the popup into a widget embedded in
    // parent.
    menu->setParent(parent, menu->windowFlags());
    QAction *first = menu->actions().value(0);
    // Both ends count: a word at 4 of length 5 is found from positions 4 to 9, so also with the
    // caret right behind its last letter.
    const auto word = std::find_if(m_misspelt.begin(), m_misspelt.end(), [&](const SpellWord &w) {
        return position >= w.from && position <= w.from + w.length;
    });
    if (m_enabled && word != m_misspelt.end()) {
        // Copied, because a recheck() while the menu is open clears the list the iterator points
        // into.
        const SpellWord at = *word;
        const QString text = m_line.text().mid(at.from, at.length);
        const QStringList offered = m_checker.suggestions(text).mid(0, 6);
        for (const QString &suggestion : offered) {
            auto *item = new QAction(suggestion, menu);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            // Replaced as a typed edit, so that Ctrl+Z takes it back.
            connect(item, &QAction::triggered, this, [this, at, text, suggestion] {
                // The line may have changed since the menu was built; the suggestion is then
                // dropped instead of overwriting other letters.
                if (m_line.text().mid(at.from, at.length) != text)
                    return;
                m_line.setSelection(int(at.from), int(at.length));
                m_line.insert(suggestion);
            });
            // Each goes in before the same first item, so the suggestions keep their order.
            menu->insertAction(first, item);
        }
        if (offered.isEmpty()) {
            auto *none = new QAction(tr("No Suggestions"), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        auto *add = new QAction(tr("Add to Dictionary"), menu);
        connect(add, &QAction::triggered, this, [this, text] {
            m_checker.addOwnWord(text);
            m_settings.setOwnWords(m_checker.ownWords());
            recheck();
        });
        menu->insertAction(first, add);
        menu->insertSeparator(first);
    }
    menu->addSeparator();
    QAction *toggle = menu->addAction(tr("Spell Check"));
    toggle->setCheckable(true);
    toggle->setChecked(m_enabled);
    toggle->setEnabled(m_checker.hasDictionary());
    // Connected after setChecked(), so that showing the present state does not call setEnabled().
    connect(toggle, &QAction::toggled, this, &EntrySpelling::setEnabled);
    return menu;
}

bool EntrySpelling::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_line) {
        if (event->type() == QEvent::Resize) {
            // No layout manages the overlay, so it is resized by hand.
            m_underline->setGeometry(m_line.rect());
        } else if (event->type() == QEvent::ContextMenu) {
            auto *context = static_cast<QContextMenuEvent *>(event);
            // A menu opened by key is meant for the word at the caret, not for one at the event's
            // position.
            const bool byKeyboard = context->reason() == QContextMenuEvent::Keyboard;
            const int position =
                byKeyboard ? m_line.cursorPosition() : m_line.cursorPositionAt(context->pos());
            QMenu *menu = menuAt(position, &m_line);
            // popup() returns at once, so the menu must outlive this call and deletes itself on
            // closing. Returning true keeps the line edit from opening its own menu as well.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(context->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
