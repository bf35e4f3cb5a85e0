/*
 * Runs the check on each file named on the command line, prints the problems to stderr behind the
 * file's name, and returns 1 if there were any, 0 otherwise. One bad file does not stop the others
 * from being checked.
 */
#include "tscheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

// quorrel-tscheck FILE.ts...: the build's check that every translation is finished. It says
// what is not, one line each, and fails.
int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    // The first argument is the program itself. With no files given nothing is counted, and the
    // result is 0.
    const QStringList files = QCoreApplication::arguments().mid(1);
    qsizetype problems = 0;
    for (const QString &path : files) {
        QFile file(path);
        const QString name = QFileInfo(path).fileName();
        // A file that cannot be opened counts as a problem too, so a missing translation fails the
        // run.
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(file.errorString()));
            ++problems;
            continue;
        }
        for (const QString &problem : TsCheck::problems(file)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(problem));
            ++problems;
        }
    }
    if (problems > 0) {
        std::fprintf(stderr,
                     "%lld problem(s): the translations are not finished. Bring them up to "
                     "date with the sources (cmake --build --preset dev --target "
                     "update_translations), translate what is new (linguist "
                     "translations/quorrel_de.ts, or the .ts itself) and build again\n",
                     static_cast<long long>(problems));
        return 1;
    }
    return 0;
}
