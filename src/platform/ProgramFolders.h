#pragma once

#include <QString>

// Where the settings file lies and the folder that holds the Language folder.
struct ProgramFolders {
    QString settings;
    QString data;
};
