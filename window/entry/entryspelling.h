#pragma once

#include "entry/spellchecker.h"
#include "entry/spellwords.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QMenu;
class WindowSettings;

// Spelling in the entry line as one types: each misspelt word (wordsToCheck: never a name of
// the channel or a whisper partner, a command's word, the name after /w, or a link) gets the
// wavy red underline, drawn over the one-line text box by a widget of its own laid on it. The
// entry line's menu (a right-click, the menu key or Shift+F10) offers, on a misspelt word, the
// dictionary's suggestions and "Add to Dictionary", and always the Spell Check switch. The
// switch, the language (the system's until one is picked in Settings > Spell Check Language)
// and the words added are kept in the window's settings, which belong to the profile.
class EntrySpelling : public QObject
{
    Q_OBJECT

public:
    // isName tells the names never marked; settings outlives this.
    EntrySpelling(QLineEdit &line, WindowSettings &settings,
                  std::function<bool(QStringView)> isName, const QStringList &searchPaths = {});
    ~EntrySpelling() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    SpellChecker &checker() { return m_checker; }
    // The misspelt words of the line as it reads now.
    const QList<SpellWord> &misspelt() const { return m_misspelt; }
    // Checks the line again, as a key does.
    void recheck();

    // Fills a menu with the installed languages, the one in use checked; a pick is kept.
    void fillLanguageMenu(QMenu *menu);
    void setLanguage(const QString &language);

    // The entry line's menu with the spelling's items, for a word at a position of the line.
    QMenu *menuAt(int position, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Underline;

    QLineEdit &m_line;
    WindowSettings &m_settings;
    std::function<bool(QStringView)> m_isName;
    SpellChecker m_checker;
    bool m_enabled = true;
    QList<SpellWord> m_misspelt;
    Underline *m_underline;
};
