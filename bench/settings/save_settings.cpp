// Times SaveSettings over the real file layer: fifteen values, written to
// VuderAri.xml together in one rewrite through a synced temporary file and a
// rename.
//   bench_save_settings [SAVES [FOLDER]]   (default 200 saves in a temporary folder)
#include "platform/Backend.h"
#include "settings/FormStorage.h"
#include "settings/StoredValue.h"
#include "settings/XmlFileStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Text that is not a number converts to 0 and is raised to 1, so at least one time is recorded
    // and the front, median and back lookups below have an element to read.
    const int saves = std::max(1, arguments.value(1, QStringLiteral("200")).toInt());
    QTemporaryDir temporary(arguments.size() > 2 ? arguments.at(2) + QStringLiteral("/bench-XXXXXX")
                                                 : QString());
    if (!temporary.isValid()) {
        QTextStream(stderr) << "cannot create a folder: " << temporary.errorString() << Qt::endl;
        return 1;
    }

    std::vector<qint64> times;
    times.reserve(saves);
    {
        XmlFileStorage storage(temporary.path(), chooseBackend()->createFileAccess());
        FormStorage store(defaultStoredValues(), storage);
        store.formShown();
        store.setValue(QStringLiteral("Language"), QStringLiteral("English"));
        QElapsedTimer timer;
        for (int save = 0; save < saves; ++save) {
            // Cycles through 1 to 9 so that no save repeats the value of the one before: save 8
            // stores 9, save 9 stores 1 again.
            store.setValue(QStringLiteral("AlignType"), 1 + save % 9);
            // Started after the value is set, so only the save itself is measured.
            timer.start();
            store.saveSettings();
            times.push_back(timer.nsecsElapsed());
        }
    }

    // Sorting puts the minimum first and the maximum last; with 200 saves the median is element
    // 100, the upper of the two middle ones.
    std::sort(times.begin(), times.end());
    QTextStream(stdout) << "SaveSettings (15 values) in " << temporary.path() << ", "
                        << saves << " saves: min " << milliseconds(times.front()) << " ms, median "
                        << milliseconds(times[times.size() / 2]) << " ms, max "
                        << milliseconds(times.back()) << " ms" << Qt::endl;
    return 0;
}
