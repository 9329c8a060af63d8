#pragma once

#include <QString>

// The running program file and its folder, where the settings file and the
// Language folder lie.
QString programFilePath();
QString programFolder();
