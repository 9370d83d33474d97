#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

// The child of `parent` whose objectName is `name`, as the form names its controls; the test
// fails (and goes on with nullptr) when there is none.
template <typename T>
T* namedChild(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
