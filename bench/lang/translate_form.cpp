// The time of one TranslateForm of the main window from the shipped
// English.dat: what a language switch or a dialog's opening costs, with the
// file unchanged and with it changed before each translation. Needs a display.
//   bench_translate_form [RUNS]   (default 500)
#include "controls/DesignFonts.h"
#include "forms/frmMain.h"
#include "lang/TSLanguage.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    substituteDesignFonts();
    const int runs = std::max(1, app.arguments().value(1, QStringLiteral("500")).toInt());
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Language"));
    if (!QFile::copy(QStringLiteral(KELVO_LANGUAGE_FOLDER "/English.dat"),
                     folder.filePath(QStringLiteral("Language/English.dat")))) {
        QTextStream(stderr) << "English.dat not found in " KELVO_LANGUAGE_FOLDER << Qt::endl;
        return 1;
    }

    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    TMainForm form(*platform, folder.path());
    form.show();
    QApplication::processEvents();
    form.translator().setFileName(QStringLiteral("English.dat"));

    const QString file = folder.filePath(QStringLiteral("Language/English.dat"));
    // Unchanged, the file is read once; changed before every run, it is read each time.
    for (const bool changed : {false, true}) {
        std::vector<qint64> times;
        QElapsedTimer timer;
        for (int run = 0; run < runs; ++run) {
            if (changed) {
                QFile touched(file);
                touched.open(QIODevice::ReadWrite);
                touched.setFileTime(QDateTime::currentDateTime().addSecs(run + 1),
                                    QFileDevice::FileModificationTime);
            }
            timer.start();
            form.translator().TranslateForm(form);
            times.push_back(timer.nsecsElapsed());
            QApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        QTextStream(stdout) << QStringLiteral(
                                   "TranslateForm of the main window from English.dat (%1), "
                                   "%2 runs: median %3 ms, 95th percentile %4 ms, worst %5 ms\n")
                                   .arg(changed ? QStringLiteral("changed before each run")
                                                : QStringLiteral("unchanged"))
                                   .arg(runs)
                                   .arg(double(times[times.size() / 2]) / 1e6, 0, 'f', 3)
                                   .arg(double(times[times.size() * 95 / 100]) / 1e6, 0, 'f', 3)
                                   .arg(double(times.back()) / 1e6, 0, 'f', 3);
    }
    return 0;
}
