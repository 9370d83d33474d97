#pragma once

#include <QString>

class Database;

enum class DeleteOutcome {
    Deleted,            // the open document's rows are gone (or nothing was stored under it)
    ApprovedElsewhere,  // another till approved it meanwhile: nothing was deleted
};

// The void of the sale screen and the delete of the recall dialog: the header and lines of an
// open document go in one transaction. A document another till has approved since it was
// listed is kept whole, header and lines. DbError on failure, with nothing deleted.
class OpenDocumentDeletion {
public:
    static DeleteOutcome deleteOpenDocument(Database& db, const QString& number);
};
