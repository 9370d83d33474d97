#pragma once

#include <QString>

class Catalogue;
struct AccountSetRow;
struct AppContext;

// What the account-set editor does when "保存" is pressed: creates a new set (catalogue row,
// folder, fresh business database copied from the template) or changes the descriptive
// columns of an existing one. The five texts (name, company, telephone, fax, address) are
// trimmed before use; code and folder are the editor's own business.
//
// Nothing is rolled back: a folder or database file made before a later step failed stays on
// disk, and the catalogue row is written last, so the catalogue never lists a set without
// its database file.
class AccountSetEditor {
public:
    // What the editor screen does next.
    enum class Outcome {
        Close,      // done, or nothing more to try (template missing)
        StayOpen,   // failed; the user may correct and save again
        NameTaken,  // the name is in use: back to the name box
    };

    AccountSetEditor(Catalogue& catalogue, AppContext& context);

    // editMode "1" creates; any other value modifies the set whose code is editCode.
    Outcome save(const QString& editMode, const QString& editCode, const AccountSetRow& values);
    Outcome create(const AccountSetRow& values);
    // editCode is matched as read from the catalogue, untrimmed.
    Outcome modify(const QString& editCode, const AccountSetRow& values);

    static QString templateFile(const QString& programFolder);

private:
    bool makeFolder(const QString& folder);
    bool replaceDatabaseFile(const QString& source, const QString& folder);
    bool insertRow(const AccountSetRow& row);

    Catalogue& m_catalogue;
    AppContext& m_context;
};
