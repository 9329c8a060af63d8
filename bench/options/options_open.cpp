// Times the options command from its start to the dialog's first paint,
// for the first opening and for later ones, and prints the figures, with the
// memory the process holds after the tenth opening and after the last.
//
//   bench_options_open [OPENINGS]   (default 21; 1000 to see the memory settle)
#include "controls/DesignFonts.h"
#include "controls/FontList.h"
#include "forms/frmMain.h"
#include "forms/frmOption.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first paint of anything in the options dialog, then cancels it.
class FirstPaint : public QObject {
public:
    // Restarted by main just before each opening; the filter only reads it.
    QElapsedTimer clock;
    // Nanoseconds from the command to the paint; -1 means no paint yet. main sets it back to -1
    // before each opening, which arms the filter again.
    qint64 paintedAfter = -1;

protected:
    // Installed on the application, so it sees the events of every object, before their receivers
    // do: the time is taken as the paint event arrives.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Null for receivers that are not widgets, which the condition below then passes over.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && paintedAfter < 0 && widget
            && qobject_cast<TOptionForm *>(widget->window())) {
            paintedAfter = clock.nsecsElapsed();
            // Closing waits for a zero timer, so the dialog is not closed in the middle of its own
            // paint event.
            QTimer::singleShot(0, widget->window(), &QWidget::close);
        }
        return false;
    }
};

// The resident memory of the process in kB, where the system tells it.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

double milliseconds(qint64 nanoseconds)
{
    return nanoseconds / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    substituteDesignFonts();
    const int openings = argc > 1 ? std::max(2, std::atoi(argv[1])) : 21;
    QTemporaryDir folder;
    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    TMainForm form(*platform, folder.path());
    form.storage().setValue(QStringLiteral("Language"), QStringLiteral("Korea"));
    form.show();
    FirstPaint watch;
    app.installEventFilter(&watch);

    std::vector<double> times;
    long afterTen = -1;
    QTimer::singleShot(300, &form, [&] {
        form.Timer1Timer();
        for (int i = 0; i < openings; ++i) {
            watch.paintedAfter = -1;
            watch.clock.start();
            form.acOptionExecute(nullptr);
            times.push_back(milliseconds(watch.paintedAfter));
            if (i == 9)
                afterTen = residentKilobytes();
        }
        QApplication::quit();
    });
    QApplication::exec();

    const double first = times.front();
    std::vector<double> later(times.begin() + 1, times.end());
    std::sort(later.begin(), later.end());
    const QStringList families = QFontDatabase::families();
    const auto bitmap = std::count_if(families.cbegin(), families.cend(), [](const QString &family) {
        return !QFontDatabase::isScalable(family);
    });
    std::printf("font families in the list: %lld (%lld of them bitmap)\n",
                static_cast<long long>(FontList().count()), static_cast<long long>(bitmap));
    std::printf("options command to first paint, first opening: %.1f ms\n", first);
    std::printf("later openings (%zu): median %.1f ms, slowest %.1f ms\n", later.size(),
                later[later.size() / 2], later.back());
    if (afterTen >= 0 && openings > 10) {
        const long last = residentKilobytes();
        std::printf("resident memory after 10 openings: %ld kB, after %d: %ld kB (%+ld kB)\n",
                    afterTen, openings, last, last - afterTen);
    }
    return 0;
}
