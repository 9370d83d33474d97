#pragma once

class QCoreApplication;

// Qt's own texts (message-box and dialog buttons, the edit boxes' context menus) in Chinese,
// from the translations Qt ships (qtbase_zh_CN in Qt's translations folder). The till speaks
// Chinese whatever the machine's locale. False when the translation is not installed; Qt then
// keeps its English texts.
bool installQtTranslations(QCoreApplication& app);
