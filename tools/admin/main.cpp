// frontdesk-admin: builds business databases (SQLite files or PostgreSQL through ODBC) and the
// program folder's installation layout (catalogue, template, demo set, sign-on pictures).

#include "businessdbbuilder.h"
#include "csvfile.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "layoutinstaller.h"
#include "tableimport.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <limits>
#include <memory>
#include <optional>

namespace {

struct Arguments {
    QCommandLineOption sqlite{QStringLiteral("sqlite"), QStringLiteral("SQLite file to create."),
                              QStringLiteral("file")};
    QCommandLineOption odbc{QStringLiteral("odbc"),
                            QStringLiteral("ODBC connect string of a PostgreSQL database, e.g. "
                                           "\"Driver={PostgreSQL Unicode};Server=...\"."),
                            QStringLiteral("connect")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Database user (ODBC)."),
                            QStringLiteral("user")};
    QCommandLineOption password{QStringLiteral("password"),
                                QStringLiteral("Database password (ODBC); better given in "
                                               "$FRONTDESK_DB_PASSWORD."),
                                QStringLiteral("password")};
    QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("Add the demo shop.")};
    QCommandLineOption products{QStringLiteral("products"),
                                QStringLiteral("Products of the demo shop (implies --demo)."),
                                QStringLiteral("n")};
    QCommandLineOption documents{
        QStringLiteral("documents"),
        QStringLiteral("Approved sale documents of the demo shop (implies --demo)."),
        QStringLiteral("n")};
    QCommandLineOption seed{QStringLiteral("seed"), QStringLiteral("Seed of the demo shop."),
                            QStringLiteral("n")};
    QCommandLineOption force{QStringLiteral("force"),
                             QStringLiteral("Replace existing files or tables.")};
};

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Long work tells how far it has come, on the error stream so the output stays clean.
void progress(const QString& what, int done, int total) {
    err() << what << ": " << done << " of " << total << Qt::endl;
}

// The business database named by --sqlite FILE or --odbc CONNECT.
std::unique_ptr<Database> openTarget(const QCommandLineParser& parser, const Arguments& a,
                                     const QString& command) {
    if (parser.isSet(a.sqlite) == parser.isSet(a.odbc)) {
        err() << command << " needs either --sqlite FILE or --odbc CONNECT" << Qt::endl;
        return nullptr;
    }
    QString error;
    std::unique_ptr<Database> db;
    if (parser.isSet(a.sqlite)) {
        db = Database::openSqlite(parser.value(a.sqlite), &error);
    } else {
        // A password on the command line shows in the process list; the environment does not.
        const QString password = parser.isSet(a.password)
                                     ? parser.value(a.password)
                                     : qEnvironmentVariable("FRONTDESK_DB_PASSWORD");
        db = Database::openOdbc(parser.value(a.odbc), parser.value(a.user), password, &error);
    }
    if (!db) {
        err() << command << ": " << error << Qt::endl;
    }
    return db;
}

int importTable(const QCommandLineParser& parser, const Arguments& a, const QString& command,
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
        err() << command << ": " << error << Qt::endl;
        return 1;
    }
    std::unique_ptr<Database> db = openTarget(parser, a, command);
    if (!db) {
        return 2;
    }
    err() << path << ": " << file->encoding << ", " << file->records.size() << " rows into "
          << TableImport::tableName(kind) << Qt::endl;
    TableImport::Result result;
    try {
        result = TableImport(*db, kind).run(
            *file, [&path](int done, int total) { progress(path, done, total); });
    } catch (const DbError& e) {
        err() << path << ": the database refused the import, nothing was imported: " << e.message()
              << Qt::endl;
        return 1;
    }
    if (!result.errors.isEmpty()) {
        for (const QString& line : result.errors) {
            err() << path << ": " << line << Qt::endl;
        }
        err() << path << ": " << result.errors.size() << " bad rows, nothing was imported"
              << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << path << ": " << result.added << " added, " << result.updated
                        << " updated" << Qt::endl;
    return 0;
}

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

int createDb(const QCommandLineParser& parser, const Arguments& a) {
    BusinessDbBuilder::Options options;
    options.force = parser.isSet(a.force);
    options.demo = parser.isSet(a.demo) || parser.isSet(a.products) || parser.isSet(a.documents);
    const auto products = number(parser, a.products, options.demoOptions.productCount, 1);
    const auto documents = number(parser, a.documents, 0, 0);
    const auto seed = number(parser, a.seed, options.demoOptions.seed, 0);
    if (!products || !documents || !seed) {
        return 2;
    }
    options.demoOptions.productCount = int(*products);
    options.demoOptions.saleDocumentCount = int(*documents);
    options.demoOptions.seed = quint32(*seed);
    options.progress = progress;
    options.warn = [](const QString& text) { err() << "create-db: " << text << Qt::endl; };

    QString error;
    bool done = false;
    if (parser.isSet(a.sqlite) == parser.isSet(a.odbc)) {
        err() << "create-db needs either --sqlite FILE or --odbc CONNECT" << Qt::endl;
        return 2;
    }
    if (parser.isSet(a.sqlite)) {
        done = BusinessDbBuilder::buildSqlite(parser.value(a.sqlite), options, &error);
    } else {
        // A password on the command line shows in the process list; the environment does not.
        const QString password = parser.isSet(a.password)
                                     ? parser.value(a.password)
                                     : qEnvironmentVariable("FRONTDESK_DB_PASSWORD");
        done = BusinessDbBuilder::buildOdbc(parser.value(a.odbc), parser.value(a.user), password,
                                            options, &error);
    }
    if (!done) {
        err() << "create-db: " << error << Qt::endl;
        return 1;
    }
    return 0;
}

// Adds the substring index of 商品 to a database made without it, or takes it away again.
int searchIndex(const QCommandLineParser& parser, const Arguments& a, const QString& command,
                bool add) {
    std::unique_ptr<Database> db = openTarget(parser, a, command);
    if (!db) {
        return 2;
    }
    if (add) {
        const QString problem = SchemaInstaller::installSearchIndex(*db);
        if (!problem.isEmpty()) {
            err() << command << ": " << problem << Qt::endl;
            return 1;
        }
    } else {
        try {
            SchemaInstaller::dropSearchIndex(*db);
        } catch (const DbError& e) {
            err() << command << ": " << e.message() << Qt::endl;
            return 1;
        }
    }
    return 0;
}

int installLayout(const QCommandLineParser& parser, const Arguments& a) {
    if (parser.positionalArguments().size() != 2) {
        err() << "install-layout needs the program folder" << Qt::endl;
        return 2;
    }
    QTextStream out(stdout);
    LayoutInstaller installer(parser.positionalArguments().at(1), parser.isSet(a.force), out);
    QString error;
    if (!installer.run(&error)) {
        err() << "install-layout: " << error << Qt::endl;
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The tool draws pictures but never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("frontdesk-admin"));

    Arguments a;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds business databases and the program folder of the front desk.\n"
                       "  create-db --sqlite FILE [--demo] [--products N] [--documents N]\n"
                       "  create-db --odbc CONNECT --user U --password P [--demo] ...\n"
                       "  install-layout DIR\n"
                       "  import-products FILE.csv --sqlite DB | --odbc CONNECT --user U\n"
                       "  import-stock FILE.csv ...    (库存 and the warehouse's stock table)\n"
                       "  import-members FILE.csv ...  (会员)\n"
                       "  add-search-index --sqlite DB | --odbc CONNECT --user U\n"
                       "  drop-search-index ...        (the substring index of 商品)\n"
                       "A CSV file is UTF-8 or GBK; its header row names the table's columns.\n"
                       "Rows add new records or update those with the same key; one bad row\n"
                       "imports nothing."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("create-db, install-layout, import-products, import-stock, "
                       "import-members, add-search-index or drop-search-index"));
    parser.addOptions(
        {a.sqlite, a.odbc, a.user, a.password, a.demo, a.products, a.documents, a.seed, a.force});
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    if (command == QLatin1String("create-db") && positional.size() == 1) {
        return createDb(parser, a);
    }
    if (command == QLatin1String("install-layout")) {
        return installLayout(parser, a);
    }
    if (command == QLatin1String("add-search-index") ||
        command == QLatin1String("drop-search-index")) {
        return searchIndex(parser, a, command, command.startsWith(QLatin1String("add")));
    }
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
    err() << parser.helpText();
    return 2;
}
