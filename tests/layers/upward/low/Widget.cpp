#include "low/Widget.h"
#include "high/Form.h"
