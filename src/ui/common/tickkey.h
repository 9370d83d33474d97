#pragma once

class QKeyEvent;

// Space and Ctrl+Space in a list of products: they change its selection as a click and a
// Ctrl+click do, and the pick list follows as for the click.
bool isTickKey(const QKeyEvent* key);
