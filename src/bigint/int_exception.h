// The one exception type of the big-integer code, in a header of its own so
// that code which only reports or catches it need not see Int.
#pragma once

#include "base/exception.h"

namespace kesto::bigint {

// Every error the big-integer code reports to its callers.
class IntException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace kesto::bigint
