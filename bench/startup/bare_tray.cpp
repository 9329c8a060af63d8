// The yardstick for the program's memory: a bare Qt window with three tray
// icons and a 300 ms timer, nothing else; with --text, also one line of
// bold text, which brings in the font machinery.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <array>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.resize(189, 34);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        auto *text = new QLabel(QStringLiteral("Caps Lock"), &window);
        QFont bold = text->font();
        bold.setBold(true);
        text->setFont(bold);
    }
    window.show();
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    std::array<QSystemTrayIcon, 3> icons;
    for (QSystemTrayIcon &icon : icons) {
        icon.setIcon(QIcon(picture));
        icon.show();
    }
    QTimer tick;
    tick.start(300);
    return QApplication::exec();
}
