#pragma once

#include "platform/ProgramFolders.h"

// The folders of the program in `program` (its folder) by the freedesktop
// base directory rules: a settings folder under the user's configuration
// home and the installed data folder for a program installed under a prefix
// or in a folder the user may not write; both beside the program otherwise.
ProgramFolders xdgProgramFolders(const QString &program);
