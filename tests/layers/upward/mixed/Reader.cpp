#include "mixed/Reader.h"

  #  include "mixed/Translator.h"
