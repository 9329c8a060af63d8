// Times the about box as the about command opens it: built anew (translated
// from the shipped English file, pictures drawn, memo set), shown until the
// window is exposed, then destroyed; and the resident memory before and
// after all openings.
//   bench_about_box [OPENINGS]   (default 100)
#include "controls/DesignFonts.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    substituteDesignFonts();
    // Text that is no number converts to 0 and becomes 1, so the lists given to summary() hold at
    // least one time.
    const int openings = std::max(1, app.arguments().value(1, QStringLiteral("100")).toInt());

    // The shipped language files beside the main window's settings, as beside the program.
    QTemporaryDir folder;
    const QString shipped = QFileInfo(app.applicationDirPath() + QStringLiteral("/../../Language")).absoluteFilePath();
    // The folder has to exist first, because QFile::copy creates no directories.
    if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("Language")) ||
        !QFile::copy(shipped + QStringLiteral("/English.dat"), folder.filePath(QStringLiteral("Language/English.dat")))) {
        QTextStream(stderr) << "cannot set up the language files from " << shipped << Qt::endl;
        return 1;
    }
    const std::unique_ptr<Platform> platform = createPlatform();
    TMainForm mainForm(*platform, folder.path());
    mainForm.storage().setValue(QStringLiteral("Language"), QStringLiteral("English"));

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
        // Outside a running event loop, processEvents() leaves deleteLater() requests pending, so
        // they are carried out explicitly here; otherwise they would pile up and count as memory
        // growth.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // Taken after one full opening, so that one-time allocations are not mistaken for growth
        // per opening.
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
