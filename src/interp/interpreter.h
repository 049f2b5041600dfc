// The machine's old header name, for the parser test until it includes
// machine.h; delete it then (with the alias at the end of machine.h).
#pragma once

#include "interp/machine.h"
