#pragma once

#include <QString>

// The running program file and its folder.
QString programFilePath();
QString programFolder();

// Where the settings file lies and the folder that holds the Language folder.
struct ProgramFolders {
    QString settings;
    QString data;
};

// A program folder the user may write keeps both beside the program (a
// portable copy). The folder of a program installed under a prefix, or one
// the user may not write, is not the user's: each user then gets a settings
// folder of their own, seeded once from the program folder's settings file,
// and the language files come from the installed data folder. Creates the
// user's settings folder where it is needed.
ProgramFolders programFolders();
