#pragma once

#include <QString>

#include <utility>

// A widget made with its object name, by which the forms' tests and layout checks find it.
// The arguments are the widget's own constructor's (a caption, a parent).
template <typename Widget, typename... Args>
Widget* namedWidget(const QString& name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}
