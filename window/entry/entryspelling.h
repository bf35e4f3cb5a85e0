#pragma once

#include "entry/spellchecker.h"
#include "entry/spellwords.h"

#include <QObject>

#include <functional>
#include <memory>

class QLineEdit;
class QMenu;
class QThread;
class WindowSettings;

// Spelling in the entry line as one types: each misspelt word (wordsToCheck: never a name of
// the channel or a whisper partner, a command's word, the name after /w, or a link) gets the
// wavy red underline, drawn over the one-line text box by a widget of its own laid on it. The
// entry line's menu (a right-click, the menu key or Shift+F10) offers, on a misspelt word, the
// dictionary's suggestions and "Add to Dictionary", and always the Spell Check switch. The
// switch, the language (the system's until one is picked in Settings > Spell Check Language)
// and the words added are kept in the window's settings, which belong to the profile.
//
// A dictionary takes longer to read than the rest of the window's start: it is read on a thread
// of its own once loadDictionary asks (the window does once its first frame is shown), and the
// line is checked again when it is there. Until then no word is marked.
class EntrySpelling : public QObject
{
    Q_OBJECT

public:
    // isName tells the names never marked; settings outlives this.
    EntrySpelling(QLineEdit &line, WindowSettings &settings,
                  std::function<bool(QStringView)> isName, const QStringList &searchPaths = {});
    ~EntrySpelling() override;

    // Reads the dictionary of the saved language, or else of the system's, unless one was set
    // already; dictionaryReady follows, with the line checked again. Only the first call counts.
    void loadDictionary();
    bool isLoading() const { return bool(m_loader); }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    SpellChecker &checker() { return m_checker; }
    // The misspelt words of the line as it reads now.
    const QList<SpellWord> &misspelt() const { return m_misspelt; }
    // Checks the line again, as a key does.
    void recheck();

    // Fills a menu with the installed languages, the one in use checked; a pick is kept.
    void fillLanguageMenu(QMenu *menu);
    // At once, in place of a dictionary still being read.
    void setLanguage(const QString &language);

    // The entry line's menu with the spelling's items, for a word at a position of the line.
    QMenu *menuAt(int position, QWidget *parent);

signals:
    // The dictionary loadDictionary asked for has been read (or there was none to read).
    void dictionaryReady();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Underline;

    // Waits for a dictionary still being read, and leaves it unused.
    void dropLoad();

    QLineEdit &m_line;
    WindowSettings &m_settings;
    std::function<bool(QStringView)> m_isName;
    SpellChecker m_checker;
    bool m_enabled = true;
    QList<SpellWord> m_misspelt;
    Underline *m_underline;
    bool m_loadAsked = false;
    std::unique_ptr<QThread> m_loader;
};
