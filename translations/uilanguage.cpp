#include "uilanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The contexts of Qt's own texts that the log shows: the socket's errors, the host lookup's
// and the proxies' (a gateway connection's), the local socket's (a core's link), the process's
// (ssh to a core elsewhere), the SQLite driver's (the history's problems). They stay as Qt
// words them in English.
constexpr const char *untranslatedContexts[] = {
    "QAbstractSocket",     "QNativeSocketEngine", "QHostInfo",    "QHostInfoAgent",
    "QSocks5SocketEngine", "QHttpSocketEngine",   "QLocalSocket", "QProcess",
    "QSQLiteDriver",       "QSQLiteResult",
};

// Consulted before every other translation, it answers the contexts above with their source
// text, so that none of the others translates them.
class UntranslatedContexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        if (!context)
            return {};
        for (const char *kept : untranslatedContexts) {
            if (std::strcmp(context, kept) == 0)
                return QString::fromUtf8(sourceText);
        }
        return {};
    }

    bool isEmpty() const override { return false; }
};

bool isEnglish(const QString &language)
{
    return QLocale(language).language() == QLocale::English;
}

// The translation of the first of languages that folder has, not yet installed.
std::unique_ptr<QTranslator> translationFor(const QStringList &languages, const QString &folder)
{
    for (const QString &language : languages) {
        if (isEnglish(language))
            break;
        auto own = std::make_unique<QTranslator>();
        if (own->load(QLocale(language), u"quorrel"_s, u"_"_s, folder))
            return own;
    }
    return nullptr;
}

} // namespace

QString UiLanguage::folder()
{
    return QCoreApplication::applicationDirPath() + u'/' +
           QStringLiteral(QUORREL_TRANSLATIONS_RELATIVE);
}

QString UiLanguage::choose(const QStringList &languages, const QString &from)
{
    const std::unique_ptr<QTranslator> own = translationFor(languages, from);
    return own ? own->language() : QString();
}

std::unique_ptr<QTranslator> UiLanguage::translation(const QStringList &languages,
                                                     const QString &from)
{
    return translationFor(languages, from);
}

QString UiLanguage::install(const QStringList &languages, const QString &from)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return {};

    // Installed first, consulted last: a translation installed later answers before it.
    auto *english = new QTranslator(app);
    if (english->load(u":/i18n/quorrel_en.qm"_s))
        QCoreApplication::installTranslator(english);
    else
        delete english;

    QString chosen;
    if (std::unique_ptr<QTranslator> own = translationFor(languages, from)) {
        chosen = own->language();
        own->setParent(app);
        QCoreApplication::installTranslator(own.release());
        auto *qt = new QTranslator(app);
        if (qt->load(QLocale(chosen), u"qtbase"_s, u"_"_s,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
    }
    QCoreApplication::installTranslator(new UntranslatedContexts(app));
    return chosen;
}
