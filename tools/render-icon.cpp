// render-icon FOLDER SIZE...: writes the program icon as FOLDER/SIZExSIZE/apps/kelvo-led.png
// for each size, the hicolor theme's layout, at build time.
#include "forms/MainFormArt.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

// Handles the sizes in the order given and stops at the first that fails, leaving the icons
// already written in place; status 2 means bad usage, 1 a failed size.
int main(int argc, char **argv)
{
    // Must exist before any QPixmap is made.
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        QTextStream(stderr) << "usage: render-icon FOLDER SIZE..." << Qt::endl;
        return 2;
    }
    const QIcon icon = MainFormArt::programIcon();
    for (const QString &value : arguments.mid(2)) {
        bool number = false;
        const int side = value.toInt(&number);
        // Both %2 marks take the same number: 48 gives FOLDER/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(1)).arg(side);
        // The number is tested first, so "abc" or 0 creates no folder; mkpath comes before save,
        // which does not create missing folders.
        if (!number || side <= 0 || !QDir().mkpath(folder) ||
            !icon.pixmap(QSize(side, side), 1.0).save(folder + QStringLiteral("/kelvo-led.png"))) {
            QTextStream(stderr) << "render-icon: cannot write the " << value << " pixel icon"
                                << Qt::endl;
            return 1;
        }
    }
    return 0;
}
