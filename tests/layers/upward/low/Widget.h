#pragma once

#include "generated-protocol.h"
#include <mixed/Translator.h>
#include <vector>
