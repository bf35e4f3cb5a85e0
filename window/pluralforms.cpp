/*
 * Loads the English plural forms from the program's resources and installs them at most once.
 */
#include "pluralforms.h"

#include <QCoreApplication>
#include <QTranslator>

void installPluralForms()
{
    static QTranslator *installed = nullptr;
    // Without an application nothing is recorded, so a later call can still install them.
    if (installed || !QCoreApplication::instance())
        return;
    auto *forms = new QTranslator(QCoreApplication::instance());
    if (!forms->load(QStringLiteral(":/i18n/quorrel_en.qm"))) {
        delete forms;
        return;
    }
    QCoreApplication::installTranslator(forms);
    installed = forms;
}
