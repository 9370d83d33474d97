#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// What one till did, one line per step, written before and after each step so that a till
// killed at any moment leaves a log the checks can read: B (a sale begins), S (saved under a
// number), D (completed), R (cleanly refused), F (failed with a raw error), Y (a step tried
// again after a busy or lost database). Fields are separated by tabs.
class TillLog {
public:
    struct Entry {
        QChar kind;
        int sale = 0;
        QStringList fields;
    };

    explicit TillLog(const QString& path);
    void write(QChar kind, int sale, const QStringList& fields = {});
    // The sales this till has begun so far (the next sale's index).
    int begun() const;

    static QList<Entry> read(const QString& path);

private:
    QFile m_file;
    QString m_path;
};
