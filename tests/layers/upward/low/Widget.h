#pragma once

#include "generated-protocol.h"
