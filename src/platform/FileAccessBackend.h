#pragma once

#include "settings/FileAccess.h"

#include <memory>

// Defined once by the backend CMake builds. Works without the application
// object.
std::unique_ptr<FileAccess> createFileAccess();
