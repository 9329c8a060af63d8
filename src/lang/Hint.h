#pragma once

#include <QObject>
#include <QString>

// A component's hint is stored, not shown, in the property "hint". A control
// whose hint shows declares that property itself and turns it into a tooltip
// in its setter.
inline void setHint(QObject &component, const QString &hint)
{
    component.setProperty("hint", hint);
}

inline QString hintOf(const QObject &component)
{
    return component.property("hint").toString();
}
