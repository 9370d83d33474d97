// frontdesk-admin: builds business databases (SQLite files or PostgreSQL through ODBC) and the
// program folder's installation layout (catalogue, template, demo set, sign-on pictures).
//
// What it made or imported goes to the output, one line; progress, refusals and errors go to the
// error stream, each line beginning with the command or the file it speaks of.

#include "adminarguments.h"
#include "csvfile.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "journalcommand.h"
#include "layoutinstaller.h"
#include "offline/salejournal.h"
#include "progressreport.h"
#include "qtnoisefilter.h"
#include "tableimport.h"
#include "targetdatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <unistd.h>

#include <limits>
#include <memory>
#include <optional>

namespace {

// One stream over stderr, shared by every helper here and by each ProgressReport, so their lines
// come out in the order they were written.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Every line of `text` after "prefix: ", so that a message of several lines (an engine's text)
// still says where it comes from.
void say(QTextStream& stream, const QString& prefix, const QString& text) {
    // Empty lines are dropped, so an empty text prints nothing at all.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        stream << prefix << ": " << line << Qt::endl;
    }
}

// counted(1, "row") gives "1 row"; counted(0, "row") and counted(3, "row") give "0 rows" and "3
// rows".
QString counted(qsizetype count, const QString& noun) {
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? "" : "s");
}

// The bar is redrawn in place only when stderr is a terminal; in a log or a pipe each report is
// its own line.
ProgressReport progressReport() {
    return ProgressReport(err(), isatty(STDERR_FILENO) == 1);
}

// The error from TargetDatabase is printed as it comes, without a prefix. An empty result makes
// every caller exit with 2.
std::optional<TargetDatabase> target(const QCommandLineParser& parser, const AdminArguments& a,
                                     const QString& command) {
    QString error;
    std::optional<TargetDatabase> found = TargetDatabase::fromArguments(parser, a, command, &error);
    if (!found) {
        err() << error << Qt::endl;
    }
    return found;
}

// A null result means the error has already been printed under the command's name, and the caller
// exits with 2.
std::unique_ptr<Database> open(const TargetDatabase& where, const QString& command) {
    QString error;
    std::unique_ptr<Database> db = where.open(&error);
    if (!db) {
        say(err(), command, error);
    }
    return db;
}

// Exit codes: 2 for wrong usage or a database that cannot be reached, 1 for a file or row that is
// refused, 0 on success. The CSV file is read before the database is opened, so a bad file is
// reported without connecting. Position 0 is the command and position 1 is the file.
int importTable(const QCommandLineParser& parser, const AdminArguments& a, const QString& command,
                TableImport::Kind kind) {
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        err() << command << " needs the CSV file" << Qt::endl;
        return 2;
    }
    const QString path = positional.at(1);
    QString error;
    const std::optional<CsvFile> file = CsvFile::read(path, &error);
    if (!file) {
        say(err(), command, error);
        return 1;
    }
    const std::optional<TargetDatabase> where = target(parser, a, command);
    if (!where) {
        return 2;
    }
    std::unique_ptr<Database> db = open(*where, command);
    if (!db) {
        return 2;
    }
    // Announces the encoding, the row count and the table before the work starts, e.g. "stock.csv:
    // UTF-8, 3 rows into 库存".
    say(err(), path,
        QStringLiteral("%1, %2 into %3")
            .arg(file->encoding, counted(file->records.size(), QStringLiteral("row")),
                 TableImport::tableName(kind)));
    ProgressReport progress = progressReport();
    TableImport::Result result;
    try {
        result = TableImport(*db, kind).run(
            *file, [&](int done, int total) { progress(path, done, total); });
    } catch (const DbError& e) {
        say(err(), path,
            QStringLiteral("the database refused the import, nothing was imported: ") +
                e.message());
        return 1;
    }
    // TableImport returns its row errors before writing anything and without committing. Each
    // error is printed, then the count.
    if (!result.errors.isEmpty()) {
        for (const QString& line : result.errors) {
            say(err(), path, line);
        }
        say(err(), path,
            counted(result.errors.size(), QStringLiteral("bad row")) +
                QStringLiteral(", nothing was imported"));
        return 1;
    }
    say(out(), path, QStringLiteral("%1 added, %2 updated").arg(result.added).arg(result.updated));
    return 0;
}

// Returns the fallback when the option is not given. A value that is not an integer, is below
// minimum, or is above the int range is refused, because callers narrow it to int. For example
// "--products 0" with minimum 1 is refused, and so is "3000000000".
std::optional<qint64> number(const QCommandLineParser& parser, const QCommandLineOption& option,
                             qint64 fallback, qint64 minimum) {
    if (!parser.isSet(option)) {
        return fallback;
    }
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value < minimum || value > std::numeric_limits<int>::max()) {
        err() << "--" << option.names().constFirst() << " needs a whole number of at least "
              << minimum << Qt::endl;
        return std::nullopt;
    }
    return value;
}

int createDb(const QCommandLineParser& parser, const AdminArguments& a) {
    const QString command = QStringLiteral("create-db");
    BusinessDbBuilder::Options options;
    options.force = parser.isSet(a.force);
    // Giving --products or --documents alone also asks for the demo data.
    options.demo = parser.isSet(a.demo) || parser.isSet(a.products) || parser.isSet(a.documents);
    const auto products = number(parser, a.products, options.demoOptions.productCount, 1);
    const auto documents = number(parser, a.documents, 0, 0);
    // The seed is checked against the int range, so it always fits the quint32 it becomes.
    const auto seed = number(parser, a.seed, options.demoOptions.seed, 0);
    if (!products || !documents || !seed) {
        return 2;
    }
    options.demoOptions.productCount = int(*products);
    options.demoOptions.saleDocumentCount = int(*documents);
    options.demoOptions.seed = quint32(*seed);
    ProgressReport progress = progressReport();
    // Each step's report is prefixed "create-db: ". The lambdas capture locals by reference, so
    // they are only valid during the build() below.
    options.progress = [&](const QString& what, int done, int total) {
        progress(command + QStringLiteral(": ") + what, done, total);
    };
    options.warn = [&command](const QString& text) { say(err(), command, text); };

    // The target is resolved after the numbers, so a bad number is reported even when the database
    // options are wrong too.
    const std::optional<TargetDatabase> where = target(parser, a, command);
    if (!where) {
        return 2;
    }
    QString error;
    if (!where->build(options, &error)) {
        say(err(), command, error);
        return 1;
    }
    // The summary repeats the counts that were used. For example, --demo alone reports the default
    // product count and 0 sale documents.
    const QString contents = options.demo
                                 ? QStringLiteral("the demo shop (%1, %2)")
                                       .arg(counted(*products, QStringLiteral("product")),
                                            counted(*documents, QStringLiteral("sale document")))
                                 : QStringLiteral("the template rows");
    say(out(), command, QStringLiteral("made %1 with %2").arg(where->describe(), contents));
    return 0;
}

// Adds the substring index of 商品 to a database made without it, or takes it away again.
int searchIndex(const QCommandLineParser& parser, const AdminArguments& a, const QString& command,
                bool add) {
    // The two directions report failure differently: installSearchIndex returns a text, while
    // dropSearchIndex throws DbError. Both end with exit 1.
    const std::optional<TargetDatabase> where = target(parser, a, command);
    if (!where) {
        return 2;
    }
    std::unique_ptr<Database> db = open(*where, command);
    if (!db) {
        return 2;
    }
    if (add) {
        const QString problem = SchemaInstaller::installSearchIndex(*db);
        if (!problem.isEmpty()) {
            say(err(), command, problem);
            return 1;
        }
        say(out(), command, where->describe() + QStringLiteral(" has the substring index of 商品"));
        return 0;
    }
    try {
        SchemaInstaller::dropSearchIndex(*db);
    } catch (const DbError& e) {
        say(err(), command, e.message());
        return 1;
    }
    say(out(), command, where->describe() + QStringLiteral(" has no substring index of 商品 now"));
    return 0;
}

int installLayout(const QCommandLineParser& parser, const AdminArguments& a) {
    if (parser.positionalArguments().size() != 2) {
        err() << "install-layout needs the program folder" << Qt::endl;
        return 2;
    }
    // The installer prints what it made to the output stream itself. Only its failure is printed
    // here.
    LayoutInstaller installer(parser.positionalArguments().at(1), parser.isSet(a.force), out());
    QString error;
    if (!installer.run(&error)) {
        say(err(), QStringLiteral("install-layout"), error);
        return 1;
    }
    return 0;
}

int journal(const QCommandLineParser& parser, const AdminArguments& a) {
    if (!parser.isSet(a.accountSet)) {
        err() << "journal needs --account-set FOLDER" << Qt::endl;
        return 2;
    }
    // The journal file sits inside the folder given by --account-set, under SaleJournal's file
    // name.
    const QString file = QDir(parser.value(a.accountSet)).filePath(SaleJournal::kFileName);
    // The words after "journal" are passed on, e.g. "list" or "retry 3".
    return JournalCommand(file, out(), err()).run(parser.positionalArguments().mid(1));
}

// Called twice, once on the peek parser in makeApplication and once on the real one in main. Both
// need the same options, or the peek could misread which word is the command.
void describeCommands(QCommandLineParser& parser, const AdminArguments& a) {
    parser.setApplicationDescription(
        QStringLiteral("Builds business databases and the program folder of the front desk.\n"
                       "  create-db --sqlite FILE [--demo] [--products N] [--documents N]\n"
                       "  create-db --odbc CONNECT --user U [--demo] ...\n"
                       "  install-layout DIR\n"
                       "  import-products FILE.csv --sqlite DB | --odbc CONNECT --user U\n"
                       "  import-stock FILE.csv ...    (库存 and the warehouse's stock table)\n"
                       "  import-members FILE.csv ...  (会员)\n"
                       "  add-search-index --sqlite DB | --odbc CONNECT --user U\n"
                       "  drop-search-index ...        (the substring index of 商品)\n"
                       "  journal list --account-set DIR  (sales not on the server yet)\n"
                       "  journal retry N|all --account-set DIR  (set-aside ones wait again)\n"
                       "The server's password is read from $FRONTDESK_DB_PASSWORD.\n"
                       "A CSV file is UTF-8 or GBK; its header row names the table's columns.\n"
                       "Rows add new records or update those with the same key; one bad row\n"
                       "imports nothing."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("create-db, install-layout, import-products, import-stock, "
                       "import-members, add-search-index, drop-search-index or journal"));
    parser.addOptions({a.sqlite, a.odbc, a.user, a.password, a.demo, a.products, a.documents,
                       a.seed, a.accountSet, a.force});
}

// Only install-layout draws (the sign-on pictures), which needs Qt's GUI side; the other
// commands do without it and its platform.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    // The arguments are converted by hand because no application object exists yet. parse() is
    // used rather than process(), so --help and bad options are not acted on here; the real parser
    // handles them later.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    AdminArguments a;
    QCommandLineParser peek;
    describeCommands(peek, a);
    peek.parse(arguments);
    if (peek.positionalArguments().value(0) == QLatin1String("install-layout")) {
        // Drawn into images: no window is ever shown.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

int run(const QCommandLineParser& parser, const AdminArguments& a) {
    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    // With extra positional words, create-db matches nothing below and ends at the unknown-command
    // message with the help text and exit 2.
    if (command == QLatin1String("create-db") && positional.size() == 1) {
        return createDb(parser, a);
    }
    if (command == QLatin1String("install-layout")) {
        return installLayout(parser, a);
    }
    if (command == QLatin1String("add-search-index") ||
        command == QLatin1String("drop-search-index")) {
        // The prefix tells the two commands apart: "add-…" installs the index and "drop-…" removes
        // it.
        return searchIndex(parser, a, command, command.startsWith(QLatin1String("add")));
    }
    if (command == QLatin1String("journal")) {
        return journal(parser, a);
    }
    // Maps each import command to the table kind it fills.
    const std::pair<const char*, TableImport::Kind> imports[] = {
        {"import-products", TableImport::Kind::Products},
        {"import-stock", TableImport::Kind::Stock},
        {"import-members", TableImport::Kind::Members},
    };
    for (const auto& [name, kind] : imports) {
        if (command == QLatin1String(name)) {
            return importTable(parser, a, command, kind);
        }
    }
    if (command.isEmpty()) {
        err() << "no command given" << Qt::endl;
    } else {
        err() << "unknown command: " << command << Qt::endl;
    }
    // Any unmatched command gets the full help text on stderr and exit 2.
    err() << parser.helpText();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before the application exists, so warnings raised while it is being created are
    // filtered too.
    QtNoiseFilter::install();
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("frontdesk-admin"));

    AdminArguments a;
    QCommandLineParser parser;
    describeCommands(parser, a);
    // process() handles --help and unknown options itself and ends the program there, so run()
    // only ever sees a parsed command line.
    parser.process(*app);
    return run(parser, a);
}
