#pragma once

#include <QString>
#include <QTemporaryDir>

class QTextStream;

// Lays out a program folder beside the executable: the account-set catalogue myztdb.mdb
// listing the demo set, the template database sourcedata/SMDT.db, the demo set ZT001/SMDT.db
// and the sign-on pictures in image/. What exists is kept unless `force`, so rebuilding the
// program keeps the demo set's sales; a missing piece is made. The template holds no shop data
// and is made anew whenever the schema or template rows it was built from have changed.
class LayoutInstaller {
public:
    LayoutInstaller(const QString& folder, bool force, QTextStream& log);
    bool run(QString* error);

private:
    bool installCatalogue(QString* error);
    bool installTemplate(QString* error);
    bool installDemoSet(QString* error);
    bool installPictures(QString* error);
    // A template built now, in a temporary folder, to compare the installed files with.
    QString reference(QString* error);

    QString m_root;
    bool m_force;
    QTextStream& m_log;
    QTemporaryDir m_scratch;
    QString m_reference;
};
