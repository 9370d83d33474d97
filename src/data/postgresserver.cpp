#include "data/postgresserver.h"

PostgresClient postgresClientNamed(const QString& name) {
    return name.trimmed().compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0
               ? PostgresClient::Odbc
               : PostgresClient::Libpq;
}
