#pragma once

#include "Reader.h"
#include "../low/Widget.h"
