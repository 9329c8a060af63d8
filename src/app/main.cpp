#include "app/PrevInstance.h"
#include "controls/AccessibleFactory.h"
#include "controls/DesignFonts.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QSessionManager>
#include <QThreadPool>

#include <cstdio>

int main(int argc, char **argv)
{
    // The session's backend, before anything of the toolkit.
    const std::shared_ptr<Backend> backend = chooseBackend();
    if (!backend->openMissingStandardStreams()) {
        std::fprintf(stderr, "kelvo-led: cannot open the null device for the standard streams\n");
        return 1;
    }

    // One instance per user: a second start hands over its argument and ends.
    PrevInstance prevInstance(*backend);
    if (prevInstance.HandOverToRunningInstance(argc, argv))
        return 0;

    // The toolkit would abort without a desktop; say why and end instead.
    ToolkitCommandLine commandLine = backend->toolkitCommandLine(argc, argv);
    if (const auto why = backend->desktopUnreachable(commandLine)) {
        std::fprintf(stderr, "kelvo-led: %s\n", qPrintable(*why));
        return 1;
    }

    backend->prepareToolkit();
    QApplication app(commandLine.argc, commandLine.argv.data());
    // Before any window: an accessible interface, once made, stays the object's.
    installAccessibleInterfaces();
    // Qt paints large shapes on pooled threads, which would then idle for half
    // a minute; the program paints seldom, so they end as soon as they are done.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    prevInstance.ReceiveInstanceMessages();
    // The application title, as the error box shows it. Not the display name:
    // the toolkit would append that to every window's title.
    QApplication::setApplicationName(QStringLiteral("Kelvo LED"));
    substituteDesignFonts();
    // The program ends when its main window closes, not with its last window.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::unique_ptr<Platform> platform = backend->createPlatform();
    const ProgramFolders folders = backend->programFolders();
    TMainForm mainForm(*platform, folders.settings, folders.data);

    // Ending the session takes the path of the exit command. The session
    // manager also asks for the data at checkpoints and at log-outs that may
    // still be cancelled: that only saves; its end of the session closes the
    // window through the toolkit.
    const std::unique_ptr<TerminationRequests> termination = backend->createTerminationRequests();
    QObject::connect(termination.get(), &TerminationRequests::requested, &mainForm,
                     &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainForm,
                     &TMainForm::QueryEndSession);

    mainForm.show();
    return QApplication::exec();
}
