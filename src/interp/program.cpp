#include "interp/program.h"

namespace kesto::interp {

namespace {
// The bytes of text all procedures keep: a plain global, as the
// interpreter has one thread.
std::size_t keptTextBytes = 0;
constexpr std::size_t kMostKeptTextBytes = std::size_t{1} << 24;
}  // namespace

Procedure::Procedure(std::vector<Value> body, std::vector<std::size_t> sourcePositions)
    : Object(Kind::procedure),
      body_(std::move(body)),
      sourcePositions_(std::move(sourcePositions)) {
    const std::size_t n = body_.size();
    plan_.resize(n + 1);
    plan_[n] = plan::kEnd;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t code = body_[i].runCode();
        plan_[i] = code < plan::kRows            ? code
                   : code == Object::kPushItself ? plan::kPushItself
                                                 : plan::kNotExecutable;
    }
    // Each code is judged by the elements it takes, so they may overlap: a
    // step that takes several skips the codes of the others, and one that
    // cannot falls back to the next. Only a "<" before "\@<" looks further,
    // and runs alone so that the three are taken together.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::uint8_t first = body_[i].runCode();
        const std::uint8_t after = body_[i + 1].runCode();
        if (first == plan::kFromAuxRow) {
            if (after == plan::kInvokeRow) plan_[i] = plan::kFromAuxInvoke;
            if (after == plan::kDropRow) plan_[i] = plan::kFromAuxDrop;
            if (after == plan::kSwapRow) plan_[i] = plan::kFromAuxSwap;
        } else if (first == plan::kDropRow && after == plan::kFromAuxRow) {
            plan_[i] = plan::kDropFromAux;
        } else if (first == plan::kSwapRow && after == plan::kDropRow) {
            plan_[i] = plan::kSwapDrop;
            if (i + 2 < n && body_[i + 2].runCode() == plan::kFromAuxRow) {
                plan_[i] = plan::kDropAuxTop;
                // A "<" before it runs alone rather than pair with the "\".
                if (i != 0 && plan_[i - 1] == plan::kFromAuxSwap) plan_[i - 1] = plan::kFromAuxRow;
            }
        } else if (first == plan::kSwapRow && after == plan::kToAuxRow) {
            plan_[i] = plan::kSwapToAux;
        } else if (first == Object::kPushItself && after == plan::kToAuxRow) {
            plan_[i] = plan::kPushToAux;
        } else if (first == plan::kDupRow && after == plan::kInvokeRow) {
            plan_[i] = plan::kDupInvoke;
        }
    }
    if (n != 0 && plan_[n - 1] == plan::kInvokeRow) plan_[n - 1] = plan::kInvokeLast;
    if (n >= 2 && plan_[n - 2] == plan::kFromAuxInvoke) plan_[n - 2] = plan::kFromAuxInvokeLast;
    if (n >= 2 && plan_[n - 2] == plan::kDupInvoke) plan_[n - 2] = plan::kDupInvokeLast;
}

Procedure::~Procedure() { keptTextBytes -= text_.size(); }

void Procedure::keepText(std::string_view text) const {
    // The first text kept stays. The total never passes the limit of 16 MiB, so the subtraction
    // cannot wrap.
    if (!text_.empty() || text.size() > kMostKeptTextBytes - keptTextBytes) return;
    text_ = text;
    // Counted only after the copy has succeeded, so the destructor gives back exactly what was
    // added.
    keptTextBytes += text_.size();
}

}  // namespace kesto::interp
