#pragma once

#include <QString>
#include <QStringView>

// Names of sections, keys and components match without regard to ASCII
// case only, as the reference does; other letters match as they stand.
inline QString asciiFolded(QStringView text)
{
    QString folded = text.toString();
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}
