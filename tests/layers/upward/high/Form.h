#pragma once

#include "low/Widget.h"
#include "mixed/Translator.h"
