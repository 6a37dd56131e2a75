// The façade hides the engine: a program that includes the whole façade sees none of the
// engine's names. This file compiles only while that holds (see engine_names.h).
#include "facade/zel.h"

#include "engine_names.h"
