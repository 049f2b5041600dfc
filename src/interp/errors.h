// The errors of a running program and of its text. Both end the run: the
// driver turns them, like every kesto::Exception, into the "Error:" line.
#pragma once

#include "base/exception.h"

namespace kesto::interp {

class ProgramRuntimeException : public Exception {
public:
    using Exception::Exception;
};

class ProgramParseException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace kesto::interp
