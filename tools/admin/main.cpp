// frontdesk-admin: builds business databases (SQLite files or PostgreSQL through ODBC) and the
// program folder's installation layout (catalogue, template, demo set, sign-on pictures).

#include "businessdbbuilder.h"
#include "layoutinstaller.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <limits>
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
                       "  install-layout DIR"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("create-db or install-layout"));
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
    err() << parser.helpText();
    return 2;
}
