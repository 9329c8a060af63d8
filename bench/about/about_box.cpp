// Times the about box as the about command opens it: built anew (translated
// from the shipped English file, pictures drawn, memo set), shown until the
// window is exposed, then destroyed; and the resident memory before and
// after all openings.
//   bench_about_box [OPENINGS]   (default 100)
// With "first-paint about" or "first-paint plain" it times one first opening
// only, from the start of the build to the first paint: of the about box, or
// of a plain dialog of the same content (the same texts, fonts and pictures,
// the pictures ready as if loaded from the program's resources). run.sh
// runs each in fresh processes and compares them.
#include "controls/DesignFonts.h"
#include "forms/AboutFormArt.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QWindow>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Measures each opening in two parts: construction of the box, then the time from show() until its
// native window is exposed. main prepares a temporary folder with the English file, builds one
// main window that serves all openings, and runs the loop. Each box is destroyed, along with its
// deferred deletions, before the next is built. The two lists of times go to summary(), and memory
// is read after the first and after the last opening.
double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Gives the VmRSS figure of this process in kB, or -1 when the status file cannot be opened or has
// no such line.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   51200 kB" loses its six-character label and the blanks, is split at
    // the space and yields 51200.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs the event loop by hand until the window system reports the window exposed; gives false
// after more than five seconds.
bool waitForExposed(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    // windowHandle() is null until the native window exists, so it is tested before isExposed().
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Takes its own copy to sort. The list must not be empty; with 100 times the median is element 50,
// the upper of the two middle ones.
QString summary(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return QStringLiteral("min %1 ms, median %2 ms, max %3 ms")
        .arg(milliseconds(times.front()), 0, 'f', 2)
        .arg(milliseconds(times[times.size() / 2]), 0, 'f', 2)
        .arg(milliseconds(times.back()), 0, 'f', 2);
}

// Notes the first paint of anything in a dialog.
class FirstPaint : public QObject {
public:
    qint64 paintedAfter = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && paintedAfter < 0 && widget
            && qobject_cast<QDialog *>(widget->window()))
            paintedAfter = clock.nsecsElapsed();
        return false;
    }
};

QLabel *plainLabel(QWidget *parent, const QString &text, const QString &family, int pixels,
                   bool bold, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(geometry);
    return label;
}

// The about box's content in plain toolkit widgets.
std::unique_ptr<QDialog> plainDialog(const QPixmap &figure, const QPixmap &donate,
                                     const QString &memo)
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("About"));
    dialog->setFixedSize(529, 268);
    QFont font(QStringLiteral("굴림"));
    font.setPixelSize(12);
    dialog->setFont(font);
    auto *donateImage = new QLabel(dialog.get());
    donateImage->setPixmap(donate);
    donateImage->setGeometry(4, 232, 62, 31);
    auto *ok = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("OK"), dialog.get());
    ok->setGeometry(454, 237, 72, 26);
    auto *panel = new QFrame(dialog.get());
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setGeometry(4, 4, 522, 226);
    auto *image = new QLabel(panel);
    image->setPixmap(figure);
    image->setGeometry(12, 12, 100, 200);
    plainLabel(panel, QStringLiteral("Kelvo LED"), QStringLiteral("Comic Sans MS"), 29, true,
               {120, 10, 169, 40});
    plainLabel(panel, QStringLiteral("v1.2"), QStringLiteral("MS Sans Serif"), 13, true,
               {298, 29, 29, 16});
    plainLabel(panel, QStringLiteral("Copyright (C) Kelvo Utility"), QStringLiteral("MS Sans Serif"),
               13, false, {207, 181, 219, 16});
    plainLabel(panel, QStringLiteral("www.kelvo.example"), QStringLiteral("MS Sans Serif"), 11, true,
               {248, 197, 137, 13});
    auto *text = new QPlainTextEdit(memo, panel);
    text->setGeometry(120, 51, 393, 126);
    text->setReadOnly(true);
    return dialog;
}

// One first opening, from the start of the build to the first paint.
int firstPaint(QApplication &app, TMainForm &mainForm, bool plain)
{
    // Ready before the clock starts, as a plain dialog loads its pictures
    // from its resources: of the same sizes, and made without a font, so
    // that the font database is not set up before the clock either.
    const auto ready = [](QSize size) {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(255, 196, 57));
        return QPixmap::fromImage(picture);
    };
    const QPixmap figure = ready(AboutFormArt::FigureSize);
    const QPixmap donate = ready(AboutFormArt::DonateButtonSize);
    // Fourteen lines of some fifty letters, as the English memo.
    const QString memo = QStringList(14, QString(50, QLatin1Char('x'))).join(QLatin1Char('\n'));
    FirstPaint watch;
    app.installEventFilter(&watch);
    watch.clock.start();
    std::unique_ptr<QDialog> dialog =
        plain ? plainDialog(figure, donate, memo) : std::make_unique<TAboutForm>(mainForm);
    const qint64 built = watch.clock.nsecsElapsed();
    dialog->show();
    while (watch.paintedAfter < 0 && watch.clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTextStream(stdout) << (plain ? "plain" : "about") << " first paint "
                        << milliseconds(watch.paintedAfter) << " ms (built in "
                        << milliseconds(built) << " ms)" << Qt::endl;
    return watch.paintedAfter < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    substituteDesignFonts();
    const int openings = std::max(1, app.arguments().value(1, QStringLiteral("100")).toInt());

    // The shipped language files beside the main window's settings, as beside the program.
    QTemporaryDir folder;
    const QString shipped = QFileInfo(app.applicationDirPath() + QStringLiteral("/../../Language")).absoluteFilePath();
    if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("Language")) ||
        !QFile::copy(shipped + QStringLiteral("/English.dat"), folder.filePath(QStringLiteral("Language/English.dat")))) {
        QTextStream(stderr) << "cannot set up the language files from " << shipped << Qt::endl;
        return 1;
    }
    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    TMainForm mainForm(*platform, folder.path());
    mainForm.storage().setValue(QStringLiteral("Language"), QStringLiteral("English"));
    if (app.arguments().value(1) == QLatin1String("first-paint"))
        return firstPaint(app, mainForm, app.arguments().value(2) == QLatin1String("plain"));

    std::vector<qint64> builds;
    std::vector<qint64> shows;
    long firstResident = 0;
    QElapsedTimer timer;
    for (int opening = 0; opening < openings; ++opening) {
        timer.start();
        auto box = std::make_unique<TAboutForm>(mainForm);
        builds.push_back(timer.nsecsElapsed());
        timer.start();
        box->show();
        if (!waitForExposed(*box)) {
            QTextStream(stderr) << "the about box was not shown" << Qt::endl;
            return 1;
        }
        shows.push_back(timer.nsecsElapsed());
        box.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (opening == 0)
            firstResident = residentKilobytes();
    }

    QTextStream(stdout) << "About box, " << openings << " openings\n"
                        << "  build (translate, draw pictures, set memo): " << summary(builds) << "\n"
                        << "  show until exposed: " << summary(shows) << "\n"
                        << "  resident memory after the first opening " << firstResident
                        << " kB, after the last " << residentKilobytes() << " kB" << Qt::endl;
    return 0;
}
