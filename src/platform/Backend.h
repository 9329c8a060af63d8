#pragma once

#include "platform/Cp949Decoder.h"
#include "platform/FileAccess.h"
#include "platform/ProgramFolders.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationRequests.h"
#include "platform/ToolkitOptions.h"

#include <QString>

#include <memory>
#include <optional>

struct Platform;

// The window system and operating system the program runs on, chosen once
// at start, before the application object exists: what the toolkit is told
// as it starts, the services of the running program (Platform) and
// everything else made from the system's parts. Nothing above this layer
// names a backend. Made by chooseBackend only, as a shared object: each
// Platform keeps its backend.
class Backend : public std::enable_shared_from_this<Backend> {
public:
    virtual ~Backend() = default;

    // Opens standard input, output and error on the null device where they
    // are closed (as some launchers start programs), so that no file, socket
    // or display connection opened later takes their place and gets what is
    // written to them. Call first thing. False when one could not be opened.
    virtual bool openMissingStandardStreams() const = 0;

    // The program's command line with the toolkit told to run on this
    // backend's window system, whatever the command line or the environment
    // ask for: the program has no other, and any other would crash it.
    // Nothing in the environment changes, so programs started from here
    // choose for themselves.
    virtual ToolkitCommandLine toolkitCommandLine(int argc, char **argv) const = 0;

    // Why the desktop the toolkit will connect to cannot be reached, before
    // the toolkit tries and aborts; nothing when it can.
    virtual std::optional<QString>
    desktopUnreachable(const ToolkitCommandLine &commandLine) const = 0;

    // What the toolkit must not find as it starts; call before the
    // application object is made. createPlatform finishes it.
    virtual void prepareToolkit() const = 0;

    // The services of the running program. Needs the application object.
    virtual std::unique_ptr<Platform> createPlatform() const = 0;

    // The claim on `name` for one running instance per user and desktop
    // session, as the backend tells sessions apart. Works before the
    // application object exists; the program's command line may choose the
    // session.
    virtual std::unique_ptr<SingleInstance> createSingleInstance(const QString &name, int argc,
                                                                 char *const *argv) const = 0;

    // Needs the application object.
    virtual std::unique_ptr<TerminationRequests> createTerminationRequests() const = 0;

    // Work without the application object.
    virtual std::unique_ptr<FileAccess> createFileAccess() const = 0;
    virtual std::unique_ptr<Cp949Decoder> createCp949Decoder() const = 0;

    // The running program file; works before the application object exists.
    virtual QString programFilePath() const = 0;
    // Its folder.
    QString programFolder() const;

    // A program folder the user may write keeps both beside the program (a
    // portable copy). The folder of a program installed where it is not the
    // user's (under a prefix, or one the user may not write) gives each user
    // a settings folder of their own, seeded once from the program folder's
    // settings file; where the language files then come from is the
    // system's rule. Creates the user's settings folder where it is needed.
    virtual ProgramFolders programFolders() const = 0;
};

// Defined once for each target: the backend of the desktop session the
// program runs in. Works before the application object exists, and leaves
// nothing open.
std::shared_ptr<Backend> chooseBackend();
