#pragma once

#include <QString>

// The folder of the program's executable, ending with "/". Relative names (ZT001/,
// sourcedata/SMDT.db, image/login_0.jpg) join to it by plain concatenation.
namespace programfolder {

QString path();
// Tests and tools point the program folder elsewhere; an empty text restores the default.
void setOverride(const QString& folder);

}  // namespace programfolder
