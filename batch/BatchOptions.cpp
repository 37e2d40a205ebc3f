/*
 * Turns the batch tool's raw command-line bytes into checked options, and holds the French text of
 * its help. The arguments pass through Qt's parser as strings, then each value is checked in turn
 * and converted into the result; the first problem found ends the parsing with a French message
 * for the user. Paths of the output folder and the scans leave as the bytes that came in, while
 * the watched folder leaves as decoded text. Nothing here prints, exits or looks at the disk, so
 * acting on the result is left to the caller.
 */
#include "BatchOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <algorithm>

namespace folvan::batch {

// An empty result always comes with `error` filled in; on success `error` is left untouched.
// Options that were not given keep the defaults of BatchOptions.
std::optional<BatchOptions> parseOptions(const QList<QByteArray>& arguments, QString& error) {
    // The parser reads each byte as one Latin-1 letter: the option names are ASCII, and every value
    // turns back into the very bytes given; values are decoded as text only to be shown.
    QStringList latin1;
    for (const QByteArray& argument : arguments)
        latin1.append(QString::fromLatin1(argument));
    // Undoes the Latin-1 step, then decodes the bytes as a file name: an "é" given in UTF-8 as C3
    // A9 is two letters in the parser and one again in a message.
    const auto text = [](const QString& value) { return QFile::decodeName(value.toLatin1()); };
    QCommandLineParser parser;
    // Lets options follow the scans, as in "a.pdf --jobs 2".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption out(QStringList{QStringLiteral("o"), QStringLiteral("out")}, QString(),
                                 QStringLiteral("DOSSIER"));
    const QCommandLineOption jobs(QStringList{QStringLiteral("j"), QStringLiteral("jobs")}, QString(),
                                  QStringLiteral("N"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption watch(QStringLiteral("watch"), QString(), QStringLiteral("DOSSIER"));
    const QCommandLineOption settle(QStringLiteral("settle"), QString(), QStringLiteral("SECONDES"));
    parser.addOptions({help, version, out, jobs, watch, settle});
    // parse() reports failure by its return value, whereas process() would print its own message
    // and exit the program.
    if (!parser.parse(latin1)) {
        const QStringList unknown = parser.unknownOptionNames();
        // The dashes are put back because the parser keeps bare names: "x" is shown as "-x", "foo"
        // as "--foo".
        error = unknown.isEmpty()
                    ? QStringLiteral("une valeur manque après --out, --jobs, --watch ou --settle.")
                    : QStringLiteral("option inconnue : %1")
                          .arg((unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                               text(unknown.first()));
        return std::nullopt;
    }

    BatchOptions options;
    // Help and version are answered before the checks below, so neither needs --out or a scan. An
    // unknown option has already failed by now, even next to --help, and help wins when both are
    // given.
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    if (parser.isSet(version)) {
        options.version = true;
        return options;
    }
    // value() would silently take the last of several values. Short and long names count together,
    // so "-o A --out B" is refused too.
    if (parser.values(out).size() > 1 || parser.values(jobs).size() > 1 || parser.values(watch).size() > 1 ||
        parser.values(settle).size() > 1) {
        error = QStringLiteral("chaque option ne peut être donnée qu’une fois.");
        return std::nullopt;
    }
    // Empty both when --out is absent and when it is given as "--out=", so one test covers the
    // two.
    options.out = parser.value(out).toLatin1();
    if (options.out.isEmpty()) {
        error = QStringLiteral("indiquez le dossier de sortie avec --out DOSSIER.");
        return std::nullopt;
    }
    if (parser.isSet(jobs)) {
        bool ok = false;
        options.jobs = parser.value(jobs).toInt(&ok);
        // toInt() clears ok for text such as "2.5" or a number too large for an int; 0 and
        // negatives pass it and are caught by the second test.
        if (!ok || options.jobs < 1) {
            error = QStringLiteral("--jobs attend un nombre entier positif, pas « %1 ».")
                        .arg(text(parser.value(jobs)));
            return std::nullopt;
        }
    }
    for (const QString& scan : parser.positionalArguments())
        options.scans.append(scan.toLatin1());
    options.watch = text(parser.value(watch));
    // isSet() tells an absent --watch, which is fine, from one given an empty folder, which is
    // refused.
    if (parser.isSet(watch) && (options.watch.isEmpty() || !options.scans.isEmpty())) {
        error =
            QStringLiteral("avec --watch, ne donnez aucun scan : ceux du dossier sont triés à leur arrivée.");
        return std::nullopt;
    }
    if (parser.isSet(settle)) {
        bool ok = false;
        const double seconds = parser.value(settle).toDouble(&ok);
        // Zero, negative values and more than an hour are refused, and so is --settle without
        // --watch, whatever its value. The upper bound also keeps the milliseconds within an int:
        // 3600 gives 3600000.
        if (!ok || seconds <= 0 || seconds > 3600 || !parser.isSet(watch)) {
            error =
                QStringLiteral("--settle attend, avec --watch, un nombre de secondes positif, pas « %1 ».")
                    .arg(text(parser.value(settle)));
            return std::nullopt;
        }
        // The conversion drops fractions of a millisecond: 2.5 gives 2500, but 0.0004 would give
        // 0, so the result is raised to 1.
        options.settleMs = std::max(1, int(seconds * 1000));
    }
    // An empty watch here means --watch was not given, since an empty value was refused above.
    if (options.scans.isEmpty() && options.watch.isEmpty()) {
        error = QStringLiteral("indiquez au moins un scan PDF à trier.");
        return std::nullopt;
    }
    return options;
}

// The options are declared to the parser without descriptions, so this text is written by hand: a
// new option, or a changed default such as 1 job or 5 seconds, must be carried over here.
QString helpText() {
    return QStringLiteral(
        "Utilisation : folvan-batch --out DOSSIER [--jobs N] SCAN.pdf...\n"
        "              folvan-batch --out DOSSIER --watch ARRIVÉE [--settle SECONDES]\n"
        "\n"
        "Trie des scans de véhicules sans ouvrir de fenêtre. Pour chaque scan, crée dans DOSSIER\n"
        "un dossier nommé d’après le véhicule (le nom commun proposé d’après le nom du fichier)\n"
        "et y écrit un PDF par document, tel que Folvan l’écrit quand rien n’est corrigé.\n"
        "Les pages sans type vont dans « NOM - À classer.pdf » ; les versos blancs et ceux où\n"
        "seule l’impression du recto transparaît sont écartés.\n"
        "\n"
        "Options :\n"
        "  -o, --out DOSSIER  dossier où créer un dossier par scan (créé s’il n’existe pas)\n"
        "  -j, --jobs N       nombre de scans triés en même temps (par défaut 1 : un scan à la\n"
        "                     fois, avec tous les cœurs sur ses pages)\n"
        "      --watch ARRIVÉE\n"
        "                     surveille le dossier où le scanner dépose ses PDF : trie chaque\n"
        "                     nouveau scan dès qu’il est complet, puis le range dans « ARRIVÉE/Triés »,\n"
        "                     ou dans « ARRIVÉE/Erreurs » avec un fichier .txt qui dit pourquoi ;\n"
        "                     tourne jusqu’à ce qu’on l’arrête (Ctrl+C, SIGTERM)\n"
        "      --settle SECONDES\n"
        "                     avec --watch : durée pendant laquelle la taille d’un scan doit rester\n"
        "                     la même avant qu’il soit lu (par défaut 5)\n"
        "  -h, --help         affiche cette aide\n"
        "      --version      affiche la version de folvan-batch\n"
        "\n"
        "Sortie standard : une ligne JSON par page (file, index, type, excluded, blank, rotation,\n"
        "skew, recto, output : le fichier où la page a été écrite, ou null).\n"
        "Erreur standard : une ligne par scan terminé, et une barre de progression dans un terminal.\n"
        "\n"
        "Rien n’est jamais écrasé : si le dossier d’un scan existe déjà, ce scan est en erreur et\n"
        "rien n’y change. Les autres scans sont triés quand même.\n"
        "\n"
        "Code de retour : 0 quand chaque scan est trié, 1 quand l’un ne l’est pas ou que la sortie\n"
        "standard n’a pu être écrite, 2 quand la ligne de commande est incorrecte.\n");
}

} // namespace folvan::batch
