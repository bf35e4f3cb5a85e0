#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// The language Quorrel speaks: the first of the user's languages, as Qt reads them (LANGUAGE,
// then LC_ALL, LC_MESSAGES and LANG), that Quorrel has a translation of, or else English, its
// own. Qt's own texts, the buttons of its dialogs among them, come in the same language, so
// that no dialog is half in one and half in another.
//
// Whatever the language, the log stays in English: its entries are Quorrel's own words, never
// passed through tr(), and the descriptions of the socket's and the ssh process's errors, which
// the log shows, are Qt's untranslated (the log's readers and their scripts read the same text
// in every language, as the log files do).
namespace UiLanguage {

// Where the translations are installed, beside the program: ../share/quorrel/translations
// from its folder, in the build folder as in an installation.
QString folder();

// The first of languages (as QLocale::uiLanguages gives them, "de-DE") that `from` holds a
// translation of, as that translation names its language ("de"); empty for English, which
// wins where it comes first, and where none has a translation.
QString choose(const QStringList &languages, const QString &from = folder());

// That language's translation, not installed, for what is said before the application object
// is whole (the display that could not be opened); null for English.
std::unique_ptr<QTranslator>
translation(const QStringList &languages = QLocale::system().uiLanguages(),
            const QString &from = folder());

// Installs on the application object (call it once): the plural forms of the English texts
// (which tr() with %n needs even in English: "1 person", "9 people"), the translation from
// `from` of the language chosen from languages, with Qt's own in that language, and the guard
// that keeps the log's descriptions untranslated. Gives the language chosen, or an empty text
// for English.
QString install(const QStringList &languages = QLocale::system().uiLanguages(),
                const QString &from = folder());

} // namespace UiLanguage
