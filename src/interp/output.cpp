#include "interp/output.h"

namespace kesto::interp {

void Output::flush() {
    if (buffer_.empty()) return;
    std::string pending;
    pending.swap(buffer_);
    sink_.write(pending.data(), pending.size());
}

}  // namespace kesto::interp
